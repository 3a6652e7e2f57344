/*
 * Tests MergeCsvAccounts, which reads a CSV export through its header row, with columns in any
 * order, and adds one account per usable row to an AccountList, then calls a save callback once
 * for all of them. Each imported record is compared as an Imported value, in the form's terms.
 * CsvImportCounts are checked along with the records: imported, already there, skipped, cut, not
 * saved, and secrets left out. Further tables cover one fixture file per exporting program, single
 * rows, the summary text, and UrlHost, which names an account that has no name.
 */
#include "core/transfer/CsvImport.h"

#include "core/document/DocumentFixture.h"
#include "core/otp/TotpSlot.h"
#include "core/platform/TextConversion.h"
#include "core/store/AccountList.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

// What an imported account holds, in the form's terms.
struct Imported
{
    std::u16string name;
    std::string url;
    std::string userName;
    std::string password;
    std::u16string comment;
    // Stays 1 in the cases with a password only; a user name makes it 2, and a two-factor secret
    // makes it 4.
    std::uint32_t slotCount = 1;
    std::string totp = ""; // the two-factor secret and its parameters, when there is one

    // Defaulted equality and a printer, so EXPECT_EQ can compare whole accounts and show both
    // sides when they differ.
    friend bool operator==(const Imported&, const Imported&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Imported& a)
    {
        return out << ToEightBit(a.name) << " | " << a.url << " | " << a.userName << " | " << a.password << " | "
                   << ToEightBit(a.comment) << " | " << a.slotCount << " | " << a.totp;
    }
};

Imported Of(const AccountRecord& record)
{
    // Only when HasTotpSecret holds does `totp` get set, to the slot's value, a space, and its
    // name.
    return {record.AccountName.str(),
            record.Url.str(),
            record.Slots[kUserNameSlot].Value.str(),
            record.Slots[kPasswordSlot].Value.str(),
            record.Comment.str(),
            record.SlotCount,
            HasTotpSecret(record) ? record.Slots[kTotpSlot].Value.str() + " " + record.Slots[kTotpSlot].Name.str()
                                  : ""};
}

struct Merged
{
    CsvImportCounts counts;
    std::vector<Imported> accounts;
};

Merged Merge(std::string_view text, AccountList& list)
{
    const std::ptrdiff_t before = list.GetCount();
    Merged merged;
    merged.counts = MergeCsvAccounts(text, list, [&](std::span<AccountRecord* const> added) {
        EXPECT_EQ(before + static_cast<std::ptrdiff_t>(added.size()), list.GetCount()) << "saved once all are in";
        for (const AccountRecord* record : added) {
            EXPECT_EQ(record->Kind, kKindSaved);
            // The password flag is 1 exactly when a password was imported.
            EXPECT_EQ(record->Slots[kPasswordSlot].Flag, record->Slots[kPasswordSlot].Value.empty() ? 0 : 1);
        }
        return std::vector<bool>(added.size(), true);
    });
    // Only the records added by this merge, taken in list order.
    for (std::ptrdiff_t i = before; i < list.GetCount(); ++i) {
        merged.accounts.push_back(Of(*list.GetAt(i)));
    }
    return merged;
}

Merged Merge(std::string_view text)
{
    AccountList list;
    return Merge(text, list);
}

CsvImportCounts Counts(std::size_t imported, std::size_t alreadyThere = 0, std::size_t skipped = 0, std::size_t cut = 0,
                       std::size_t secretsLeftOut = 0)
{
    // The fifth field, left zero here, counts accounts the save did not keep.
    // AccountsNotSavedAreCountedApart sets it to 1.
    return {imported, alreadyThere, skipped, cut, 0, secretsLeftOut};
}

// A secret with digits 6, period 30 and SHA1, and no issuer.
constexpr const char* kDefaultSecret = "JBFHX9CSUMMI2IFV digits=6&period=30&algorithm=SHA1";

// ---- One fixture file per program that exports CSV

struct FixtureCase
{
    const char* name;
    const char* file;
    std::vector<Imported> accounts;
    CsvImportCounts counts;
};

// Rows with no name are named by the host of their url, as in the Chrome and Firefox cases.
const FixtureCase kFixtureCases[] = {
    {"Chrome",
     "chrome.csv",
     {{u"mail.example", "https://mail.example/login", "alice", "s3cret", u"", 2},
      {u"Bank", "https://bank.example/", "alice, jr", "pa\"ss", u"card in drawer", 2}},
     Counts(2)},
    {"Firefox",
     "firefox.csv",
     {{u"shop.example", "https://shop.example:8443", "bob", "hunter2", u"", 2},
      {u"forum.example", "https://forum.example", "", "onlypass", u"", 1}},
     Counts(2)},
    {"Bitwarden",
     "bitwarden.csv",
     {{u"Intranet", "https://intranet.example", "carol", "pw1", u"line one\r\nline two", 4,
       "JBFHX9CSUMMI2IFV digits=6&period=30&algorithm=SHA1&issuer=Intranet"},
      {u"Wifi code", "", "", "", u"Guest: 1234", 1}},
     Counts(2)},
    {"KeePassXC",
     "keepassxc.csv",
     {{u"Git host", "https://git.example", "dave", "p,w", u"", 4,
       "GEZDGNBVGY3TQOJQ digits=8&period=60&algorithm=SHA256&issuer=Git%20host"}},
     Counts(1)},
    {"LastPass",
     "lastpass.csv",
     {{u"News", "https://news.example", "erin", "pw5", u"note with \"quotes\"", 4, kDefaultSecret},
      {u"Locker code", "http://sn", "", "", u"Secure note text", 1}},
     Counts(2)},
    {"OnePassword",
     "onepassword.csv",
     {{u"Cloud", "https://cloud.example", "frank", "pw6", u"kept", 4,
       "GEZDGNBVGY3TQOJQ digits=6&period=30&algorithm=SHA1&issuer=Cloud"}},
     Counts(1)},
    {"Safari", "safari.csv", {{u"video.example (gina)", "https://video.example/", "gina", "pw7", u"", 2}}, Counts(1)},
};

std::string Fixture(const char* file)
{
    // The fixture folder comes from LK_TRANSFER_FIXTURES.
    const std::vector<std::uint8_t> bytes = test::ReadBytes(std::filesystem::path(LK_TRANSFER_FIXTURES) / file);
    return {bytes.begin(), bytes.end()};
}

class CsvFixtureTest : public ::testing::TestWithParam<FixtureCase>
{};

TEST_P(CsvFixtureTest, ImportsEveryAccount)
{
    const std::string text = Fixture(GetParam().file);
    ASSERT_FALSE(text.empty());
    const Merged merged = Merge(text);
    EXPECT_EQ(merged.accounts, GetParam().accounts);
    EXPECT_EQ(merged.counts, GetParam().counts);
}

TEST_P(CsvFixtureTest, SecondImportAddsNothing)
{
    const std::string text = Fixture(GetParam().file);
    AccountList list;
    const Merged first = Merge(text, list);
    const Merged second = Merge(text, list);
    EXPECT_TRUE(second.accounts.empty());
    // On the second pass, everything imported the first time counts as already there, and skipped
    // rows are skipped again.
    EXPECT_EQ(second.counts, Counts(0, first.counts.imported, first.counts.skipped));
}

INSTANTIATE_TEST_SUITE_P(Table, CsvFixtureTest, ::testing::ValuesIn(kFixtureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Rows and their accounts

struct RowCase
{
    const char* name;
    std::string text;
    std::vector<Imported> accounts;
    CsvImportCounts counts;
};

std::vector<RowCase> RowCases()
{
    const std::string longName(200, 'n');
    const std::string longUrl = "https://" + std::string(600, 'u');
    const std::string longNotes(600, 'c');
    std::string umlauts; // 40 characters, 80 bytes: more than a login field's 63
    for (int i = 0; i < 40; ++i) {
        umlauts += "\xC3\xA4";
    }
    // 62 bytes are 31 whole two-byte characters, so the cut never splits a character.
    const std::string umlautsCut = umlauts.substr(0, 62);
    // In OverLongValuesAreCutAndCounted the name is cut to 126 units, the url and notes to 510,
    // and the user name and password to 62 bytes, which counts 5 cuts. A secret cell holding only
    // a space gives no secret and is not counted as left out. A 64-character secret and an hotp
    // address are both left out, with nothing cut.
    return {
        {"QuotedCommasAndLineBreaks",
         "name,url,username,password,note\n\"A, B\",\"https://a.example/?x=1,2\",\"me, "
         "too\",\"p,w\",\"1\n2\r\n3\r4\"\n",
         {{u"A, B", "https://a.example/?x=1,2", "me, too", "p,w", u"1\r\n2\r\n3\r\n4", 2}},
         Counts(1)},
        {"ByteOrderMarkAndCrLf",
         "\xEF\xBB\xBFname,url,username,password\r\nMail,https://mail.example,me,pw\r\n",
         {{u"Mail", "https://mail.example", "me", "pw", u"", 2}},
         Counts(1)},
        {"ColumnsInAnyOrder",
         "password,note,url,name\npw,n,https://x.example,X\n",
         {{u"X", "https://x.example", "", "pw", u"n", 1}},
         Counts(1)},
        {"MissingColumnsAreEmpty",
         "url,password\nhttps://me@mail.example:8080/in?a#b,pw\n",
         {{u"mail.example", "https://me@mail.example:8080/in?a#b", "", "pw", u"", 1}},
         Counts(1)},
        {"RowOfOnlyAUrl",
         "name,url,username,password,note\n,https://only.example/,,,\n",
         {{u"only.example", "https://only.example/", "", "", u"", 1}},
         Counts(1)},
        {"UserNameWithoutPasswordIsNotHidden",
         "name,url,username,password\nU,https://u.example,me,\n",
         {{u"U", "https://u.example", "me", "", u"", 2}},
         Counts(1)},
        {"RowWithoutNameAndUrlIsSkipped",
         "name,url,username,password\n,,me,pw\nKept,,,pw\n",
         {{u"Kept", "", "", "pw", u"", 1}},
         Counts(1, 0, 1)},
        {"BlankRowsCountNowhere",
         "name,url,password\n\n,,\r\nA,https://a.example,pw\n\n",
         {{u"A", "https://a.example", "", "pw", u"", 1}},
         Counts(1)},
        {"DuplicateRowsGiveOneAccount",
         "name,url,password\nA,https://a.example,pw\nA,https://a.example,pw\nA,https://a.example,other\n",
         {{u"A", "https://a.example", "", "pw", u"", 1}, {u"A", "https://a.example", "", "other", u"", 1}},
         Counts(2, 1)},
        {"OverLongValuesAreCutAndCounted",
         "name,url,username,password,note\n" + longName + "," + longUrl + "," + umlauts + "," + umlauts + "," +
             longNotes + "\n",
         {{Wide(longName.substr(0, 126)), longUrl.substr(0, 510), umlautsCut, umlautsCut,
           Wide(longNotes.substr(0, 510)), 2}},
         Counts(1, 0, 0, 5)},
        {"ValuesThatFitTheFormsBoxesAreNotCounted",
         "name,url,password\n" + longName.substr(0, 126) + ",https://a.example," + std::string(62, 'p') + "\n",
         {{Wide(longName.substr(0, 126)), "https://a.example", "", std::string(62, 'p'), u"", 1}},
         Counts(1)},
        {"PasswordKeepsWhatThePasswordBoxReads",
         "name,url,password\nA,https://a.example," + std::string(80, 'p') + "\n",
         {{u"A", "https://a.example", "", std::string(62, 'p'), u"", 1}},
         Counts(1, 0, 0, 1)},
        {"TwoFactorSecretAsAddressOrBareSecret",
         "name,url,password,totp\nA,https://a.example,pw,otpauth://totp/A?secret=jbakq3syrdoz7pza\n"
         "B,https://b.example,pw,\"JBSW Y3DP EHPK 3PXP\"\nC,https://c.example,pw,\" \"\n",
         {{u"A", "https://a.example", "", "pw", u"", 4, kDefaultSecret},
          {u"B", "https://b.example", "", "pw", u"", 4, kDefaultSecret},
          {u"C", "https://c.example", "", "pw", u"", 1}},
         Counts(3)},
        {"UnusableSecretIsLeftOutNeverCut",
         "name,url,username,password,OTPAuth\nA,https://a.example,me,pw," + std::string(64, 'A') +
             "\nB,https://b.example,me,pw,otpauth://hotp/B?secret=JBFHX9CSUMMI2IFV\n",
         {{u"A", "https://a.example", "me", "pw", u"", 2}, {u"B", "https://b.example", "me", "pw", u"", 2}},
         Counts(2, 0, 0, 0, 2)},
        {"HeaderOnly", "name,url,password\n", {}, Counts(0)},
        {"HeaderWithoutPasswordOrUrlAddsNothing", "name,username\nA,me\n", {}, Counts(0)},
    };
}

class CsvRowTest : public ::testing::TestWithParam<RowCase>
{};

TEST_P(CsvRowTest, BecomesTheAccountTheFormWouldSave)
{
    const Merged merged = Merge(GetParam().text);
    EXPECT_EQ(merged.accounts, GetParam().accounts);
    EXPECT_EQ(merged.counts, GetParam().counts);
}

INSTANTIATE_TEST_SUITE_P(Table, CsvRowTest, ::testing::ValuesIn(RowCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CsvImportTest, AnAccountTheStoreHoldsIsAlreadyThere)
{
    AccountList list;
    ASSERT_EQ(Merge("name,url,password\nA,https://a.example,pw\n", list).counts, Counts(1));
    // The first account of a name decides, as for account lines.
    const Merged merged = Merge("name,url,password\nA,https://a.example,pw\nA,https://b.example,pw\n", list);
    // The second "A" row differs from the first A in the list, so it is imported even though it
    // may match a later one.
    EXPECT_EQ(merged.counts, Counts(1, 1));
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(CsvImportTest, AnyAccountOfTheNameMayHoldTheRow)
{
    // Two programs' exports with a "Mail" each: once both are in, importing
    // either again adds nothing, whichever "Mail" comes first in the list.
    AccountList list;
    const std::string first = "name,url,password\nMail,https://a.example,pw\n";
    const std::string second = "title,url,password\nMail,https://b.example,pw\n";
    ASSERT_EQ(Merge(first, list).counts, Counts(1));
    ASSERT_EQ(Merge(second, list).counts, Counts(1));
    // The second file's Mail is the later of the two, yet it is found, because a CSV row is
    // checked against every account of its name.
    EXPECT_EQ(Merge(second, list).counts, Counts(0, 1));
    EXPECT_EQ(Merge(first, list).counts, Counts(0, 1));
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(CsvImportTest, AccountsNotSavedAreCountedApart)
{
    AccountList list;
    // Row B's 70-character password is cut to fit.
    const CsvImportCounts counts = MergeCsvAccounts("name,url,password\nA,a,pw\nB,b," + std::string(70, 'p') + "\n",
                                                    list, [](std::span<AccountRecord* const> added) {
                                                        std::vector<bool> saved(added.size(), false);
                                                        // Only the first record is reported as saved; B
                                                        // counts as not saved.
                                                        saved.front() = true;
                                                        return saved;
                                                    });
    EXPECT_EQ(counts, (CsvImportCounts{1, 0, 0, 0, 1})) << "the cut value of an account not saved does not count";
}

// ---- The summary

struct SummaryCase
{
    const char* name;
    CsvImportCounts counts;
    std::u16string_view text;
};

// A part whose number is zero is left out, except "Imported". A count of 1 takes the singular
// wording.
const SummaryCase kSummaryCases[] = {
    {"EveryPart", Counts(12, 3, 1, 2),
     u"Imported 12 accounts; 3 were already there; 1 row was skipped; 2 values were "
     u"cut to fit."},
    {"Singulars", Counts(1, 1, 1, 1),
     u"Imported 1 account; 1 was already there; 1 row was skipped; 1 value was cut to "
     u"fit."},
    {"NothingImported", Counts(0), u"Imported 0 accounts."},
    {"SecretsLeftOut", Counts(3, 0, 0, 0, 2), u"Imported 3 accounts; 2 two-factor secrets were left out."},
    {"OneSecretLeftOut", Counts(3, 1, 0, 1, 1),
     u"Imported 3 accounts; 1 was already there; 1 value was cut to fit; 1 two-factor secret was left out."},
    {"ZerosAreLeftOut", Counts(5, 0, 2, 0), u"Imported 5 accounts; 2 rows were skipped."},
};

class CsvSummaryTest : public ::testing::TestWithParam<SummaryCase>
{};

TEST_P(CsvSummaryTest, SaysWhatHappened)
{
    EXPECT_EQ(CsvImportSummary(GetParam().counts), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, CsvSummaryTest, ::testing::ValuesIn(kSummaryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The host that names an account without a name

struct HostCase
{
    const char* name;
    std::string_view url;
    std::string_view host;
};

// The user info, port, path and query are dropped. IPv6 brackets stay. A url with an empty host
// gives an empty host.
const HostCase kHostCases[] = {
    {"SchemeAndPath", "https://mail.example/login?x=1", "mail.example"},
    {"UserAndPort", "https://me:pw@mail.example:8443/", "mail.example"},
    {"NoScheme", "mail.example/in", "mail.example"},
    {"QueryWithoutPath", "http://a.example?q=1", "a.example"},
    {"Ipv6Address", "http://[::1]:8080/", "[::1]"},
    {"AndroidApp", "android://hash@com.example.app/", "com.example.app"},
    {"NoHost", "file:///etc/passwd", ""},
    {"Empty", "", ""},
};

class UrlHostTest : public ::testing::TestWithParam<HostCase>
{};

TEST_P(UrlHostTest, IsTheHostAlone)
{
    EXPECT_EQ(UrlHost(GetParam().url), GetParam().host);
}

INSTANTIATE_TEST_SUITE_P(Table, UrlHostTest, ::testing::ValuesIn(kHostCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lk
