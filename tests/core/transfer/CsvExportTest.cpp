/*
 * Tests CsvExportText, which writes a header row and then one CRLF-ended UTF-8 row per exported
 * account, in list order. Hidden and nameless accounts are left out. A totp column of otpauth
 * addresses appears only when some exported account holds a two-factor secret. Round trips through
 * MergeCsvAccounts check that the import reads back every field and secret the export wrote.
 */
#include "core/transfer/CsvExport.h"

#include "core/document/DocumentFixture.h"
#include "core/otp/TotpSlot.h"
#include "core/otp/TotpUri.h"
#include "core/store/AccountList.h"
#include "core/transfer/CsvColumns.h"
#include "core/transfer/CsvImport.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

using test::AccountTexts;
using test::MakeAccount;

void Add(AccountList& list, const AccountRecord& record)
{
    list.Add(std::make_unique<AccountRecord>(record));
}

// Hidden and nameless accounts give no row. Fields holding a comma, a quote or a line break are
// quoted, with inner quotes doubled. Non-ASCII names are written as UTF-8 bytes.
TEST(CsvExportTest, WritesTheHeaderAndEveryExportedAccountInListOrder)
{
    AccountList list;
    Add(list, MakeAccount({u"Mail", "https://mail.example", "me", "4711", "pw", u"", 3}));
    AccountRecord hidden = MakeAccount({u"Hidden", "h"});
    hidden.Kind = kKindHidden;
    Add(list, hidden);
    Add(list, MakeAccount({u"", "https://nameless.example"}));
    Add(list, MakeAccount({u"B\u00EAta, \"the second\"", "b.example", "you", "", "p\"w", u"l1\r\nl2", 3}));
    // Built with 0 as its last number, this account writes its name and url but empty user name
    // and password fields.
    Add(list, MakeAccount({u"Unlisted", "u.example", "carried", "", "carried too", u"", 0}));
    EXPECT_EQ(CsvExportText(list), "name,url,username,password,note\r\n"
                                   "Mail,https://mail.example,me,pw,\r\n"
                                   "\"B\xC3\xAAta, \"\"the second\"\"\",b.example,you,\"p\"\"w\",\"l1\r\nl2\"\r\n"
                                   "Unlisted,u.example,,,\r\n");
}

// Reads the secret text, stores it in the record, and fails the test if either step refuses.
AccountRecord WithSecret(AccountRecord record, const char* text)
{
    const TotpReading reading = ReadTotpText(text);
    EXPECT_TRUE(reading) << reading.Refusal;
    EXPECT_EQ(StoreTotpSecret(record, *reading.Setup), std::nullopt);
    return record;
}

TEST(CsvExportTest, ATotpColumnOfAddressesOnlyWhenAnAccountHasASecret)
{
    AccountList list;
    Add(list, MakeAccount({u"Plain", "https://plain.example", "me", "", "pw", u"", 2}));
    Add(list, WithSecret(MakeAccount({u"Mail", "https://mail.example", "anna", "", "pw", u"", 2}),
                         "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&issuer=Mail%20Co&digits=8"));
    Add(list, WithSecret(MakeAccount({u"No user", "n.example", "", "", "pw", u"", 1}), "GEZDGNBVGY3TQOJQ"));
    AccountRecord hidden = WithSecret(MakeAccount({u"Hidden", "h"}), "GEZDGNBVGY3TQOJQ");
    hidden.Kind = kKindHidden;
    Add(list, hidden);
    // The address puts the issuer and user name in the label, or the account name when there is no
    // user name. It spells out algorithm, digits and period even when the source left them at
    // their defaults.
    EXPECT_EQ(CsvExportText(list),
              "name,url,username,password,note,totp\r\n"
              "Plain,https://plain.example,me,pw,,\r\n"
              "Mail,https://mail.example,anna,pw,,otpauth://totp/Mail%20Co:anna?secret=JBFHX9CSUMMI2IFV&issuer=Mail%"
              "20Co&algorithm=SHA1&digits=8&period=30\r\n"
              "No user,n.example,,pw,,otpauth://totp/No%20user?secret=GEZDGNBVGY3TQOJQ&algorithm=SHA1&digits=6&period="
              "30\r\n");

    // A secret only on an account that is not exported adds no column.
    AccountList onlyHidden;
    Add(onlyHidden, MakeAccount({u"Plain", "https://plain.example", "me", "", "pw", u"", 2}));
    Add(onlyHidden, hidden);
    EXPECT_EQ(CsvExportText(onlyHidden), "name,url,username,password,note\r\nPlain,https://plain.example,me,pw,\r\n");
}

TEST(CsvExportTest, ImportGivesTheSecretBack)
{
    AccountList list;
    AccountRecord mail = WithSecret(MakeAccount({u"Mail", "https://mail.example", "anna", "", "pw", u"", 2}),
                                    "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&issuer=Mail&algorithm=SHA512");
    mail.Slots[kPasswordSlot].Flag = 1; // as the import, and the form, mark a password
    Add(list, mail);
    AccountList imported;
    MergeCsvAccounts(CsvExportText(list), imported,
                     [](std::span<AccountRecord* const> added) { return std::vector<bool>(added.size(), true); });
    ASSERT_EQ(imported.GetCount(), 1);
    const AccountRecord& back = *imported.GetAt(0);
    for (const std::size_t slot : {kUserNameSlot, kPasswordSlot, kTotpSlot}) {
        EXPECT_EQ(back.Slots[slot].Value, mail.Slots[slot].Value) << slot;
        EXPECT_EQ(back.Slots[slot].Name, mail.Slots[slot].Name) << slot;
        EXPECT_EQ(back.Slots[slot].Label, mail.Slots[slot].Label) << slot;
    }
    // The user name, the password, the secret and one more slot come back, four in all.
    EXPECT_EQ(back.SlotCount, 4u);
    EXPECT_TRUE(IsSameAccount(back, mail));
}

TEST(CsvExportTest, EmptyListGivesTheHeaderAlone)
{
    AccountList list;
    EXPECT_EQ(CsvExportText(list), "name,url,username,password,note\r\n");
}

TEST(CsvExportTest, ImportGivesEveryFieldBack)
{
    AccountList list;
    Add(list, MakeAccount({u"Mail", "https://mail.example", "me", "", "pw", u"", 2}));
    // Commas, quotes, CRLF and a query string with a comma must all survive the quoting.
    Add(list, MakeAccount({u"A, \"quoted\"", "https://a.example/?x=1,2", "a,b", "", "\"", u"l1\r\nl2, \"x\"", 2}));
    Add(list, MakeAccount({u"\u00C4rger \U0001F511", "x.example", "", "", "p\u00E4ss", u"", 1}));
    AccountList imported;
    const CsvImportCounts counts =
        MergeCsvAccounts(CsvExportText(list), imported,
                         [](std::span<AccountRecord* const> added) { return std::vector<bool>(added.size(), true); });
    EXPECT_EQ(counts.imported, 3U);
    ASSERT_EQ(imported.GetCount(), 3);
    for (std::ptrdiff_t i = 0; i < 3; ++i) {
        const AccountRecord& a = *list.GetAt(i);
        const AccountRecord& b = *imported.GetAt(i);
        EXPECT_EQ(a.AccountName, b.AccountName);
        EXPECT_EQ(a.Url, b.Url);
        EXPECT_EQ(a.Slots[kUserNameSlot].Value, b.Slots[kUserNameSlot].Value);
        EXPECT_EQ(a.Slots[kPasswordSlot].Value, b.Slots[kPasswordSlot].Value);
        EXPECT_EQ(a.Comment, b.Comment);
    }
}

} // namespace
} // namespace lk
