/*
 * Tests the import of account lines and the command around it. MergeAccountLines walks a UTF-16
 * text one line at a time into an AccountList, reports what it did in AccountLineCounts, and calls
 * the save callback with the records it added. AccountLineImportSummary turns those counts into
 * the message the user sees. Table cases fill a list with held records, merge a text, and compare
 * the names, counts and saved records. The command tests go through DocumentFixture's temporary
 * data folder, its scripted desktop and its form, and look at the files, the messages and how many
 * times the form was reset.
 */
#include "core/transfer/AccountImport.h"

#include "core/document/DocumentFixture.h"
#include "core/document/ImportCommand.h"
#include "core/editor/FormBoxes.h"
#include "core/platform/TextConversion.h"
#include "core/store/AccountLine.h"
#include "core/transfer/TransferText.h"

#include <gtest/gtest.h>
#include <random>

namespace lk {
namespace {

using test::AccountTexts;
using test::MakeAccount;
using Shown = test::ScriptedDesktop::Shown;

std::u16string Line(const AccountRecord& record)
{
    return FormatAccountLine(record);
}

std::u16string Line(const AccountTexts& texts)
{
    return Line(MakeAccount(texts));
}

// Names in list order, so an expected list checks both which records were added and where they
// went.
std::vector<std::u16string> Names(const AccountList& list)
{
    std::vector<std::u16string> names;
    for (const auto& record : list) {
        names.push_back(record->AccountName.str());
    }
    return names;
}

// ---- The walk over the lines

struct MergeCase
{
    // Used as the gtest case name by the naming lambda of INSTANTIATE_TEST_SUITE_P.
    const char* name;
    std::vector<AccountRecord> held; // the list before the walk
    std::u16string text;
    std::vector<std::u16string> names; // the list after it
};

// Builds a record from texts and applies one change to it. Captureless lambdas convert to the
// function pointer, so a case can state its difference inline.
AccountRecord Variant(const AccountTexts& texts, void (*change)(AccountRecord&))
{
    AccountRecord record = MakeAccount(texts);
    change(record);
    return record;
}

// The base account that most cases vary one field of.
const AccountTexts kMail{u"Mail", "mail.example", "me", "", "pw", u"note", 2};

std::vector<MergeCase> MergeCases()
{
    const AccountRecord mail = MakeAccount(kMail);
    const AccountRecord otherUrl = Variant(kMail, [](AccountRecord& r) { r.Url = "other.example"; });
    const AccountRecord hidden = Variant(kMail, [](AccountRecord& r) { r.Kind = kKindHidden; });
    // The line of the Mail account whose url differs from kMail.
    const std::u16string line = Line(otherUrl);
    // Drops the final unit, the line feed. Appended after a full line, this gives trailing text
    // with no feed, which the walk must not read.
    const std::u16string lastWithoutFeed = line.substr(0, line.size() - 1);
    // Puts the feed back after a carriage return, so the carriage return sits right after the
    // line's last comma.
    const std::u16string crlf = lastWithoutFeed + u"\r\n";
    // Traced cases: in OnlyTheFirstOfANameIsCompared the held list is otherUrl then mail, and the
    // mail line is checked only against the first "Mail". That one differs, so a third Mail is
    // added. In LaterLinesSeeEarlierOnes the third line matches the first line's new record and
    // adds nothing. The two carriage-return cases show that the crlf line matches otherUrl, not
    // mail. EightBitTextHasNoLines holds no line feed unit, so nothing is read.
    return {
        {"SameAccountIsHeld", {mail}, Line(mail), {u"Mail"}},
        {"OnlyUseCountStemAndOrderDiffer",
         {mail},
         Line(Variant(kMail,
                      [](AccountRecord& r) {
                          // UseCount, SortIndex and FileStem all differ, yet the expected list
                          // stays {Mail}. The comparison leaves these three out.
                          r.UseCount = 99;
                          r.SortIndex = 5;
                          r.FileStem = "elsewhere";
                      })),
         {u"Mail"}},
        {"OtherUrlIsImported", {mail}, Line(otherUrl), {u"Mail", u"Mail"}},
        {"TwoIdenticalLinesGiveOne", {}, Line(mail) + Line(mail), {u"Mail"}},
        {"LaterLinesSeeEarlierOnes", {}, Line(mail) + Line(otherUrl) + Line(mail), {u"Mail", u"Mail"}},
        {"OnlyTheFirstOfANameIsCompared", {otherUrl, mail}, Line(mail), {u"Mail", u"Mail", u"Mail"}},
        {"HiddenNamelessAndBrokenLinesAreSkipped",
         {},
         Line(hidden) + Line(AccountTexts{u"", "x.example"}) + u"no fields\n" + Line(AccountTexts{u"Kept", "k"}),
         {u"Kept"}},
        {"TextAfterTheLastLineFeedIsNotRead", {}, Line(mail) + lastWithoutFeed, {u"Mail"}},
        {"CarriageReturnAfterTheLastCommaChangesNothing", {mail}, crlf, {u"Mail", u"Mail"}},
        {"CarriageReturnLineIsTheSameAccount", {otherUrl}, crlf, {u"Mail"}},
        {"EightBitTextHasNoLines", {}, u"\u614d\u6c69\u6d2c\u6961", {}},
        {"NameIsCaseSensitive",
         {mail},
         Line(Variant(kMail, [](AccountRecord& r) { r.AccountName = u"MAIL"; })),
         {u"Mail", u"MAIL"}},
    };
}

// Runs AddsWhatTheListDoesNotHold once per MergeCases entry.
class MergeAccountLinesTest : public ::testing::TestWithParam<MergeCase>
{};

// Merges `text` into `list`, every account saved; `saved` gets the accounts
// handed to the save, which happens once, with all of them in the list.
AccountLineCounts Merge(std::u16string_view text, AccountList& list, std::vector<AccountRecord*>* saved = nullptr)
{
    // The count before the walk lets the callback check that every added record is already in the
    // list when the save runs.
    const std::ptrdiff_t before = list.GetCount();
    int saves = 0;
    // The callback gets the added records as a span and answers with one bool per record. Here
    // every answer is true, so no account counts as not saved.
    AccountLineCounts counts = MergeAccountLines(text, list, [&](std::span<AccountRecord* const> added) {
        ++saves;
        EXPECT_EQ(before + static_cast<std::ptrdiff_t>(added.size()), list.GetCount()) << "saved once all are in";
        if (saved != nullptr) {
            saved->assign(added.begin(), added.end());
        }
        return std::vector<bool>(added.size(), true);
    });
    // At most one save call. A walk that adds nothing may make none, and then `saved` stays empty.
    EXPECT_LE(saves, 1);
    return counts;
}

// Copies each record into its own unique_ptr, keeping the given order.
void Fill(AccountList& list, const std::vector<AccountRecord>& records)
{
    for (const AccountRecord& record : records) {
        list.Add(std::make_unique<AccountRecord>(record));
    }
}

TEST_P(MergeAccountLinesTest, AddsWhatTheListDoesNotHold)
{
    const MergeCase& c = GetParam();
    AccountList list;
    Fill(list, c.held);
    std::vector<AccountRecord*> saved;
    const AccountLineCounts counts = Merge(c.text, list, &saved);
    EXPECT_EQ(Names(list), c.names);
    // Nothing held is removed in these cases, so the names added beyond the held ones are exactly
    // the imported plus the replaced.
    EXPECT_EQ(counts.imported + counts.replaced, c.names.size() - c.held.size());
    ASSERT_EQ(saved.size(), counts.imported + counts.replaced);
    for (std::size_t i = 0; i < saved.size(); ++i) {
        // The saved pointers are the very records appended after the held ones, in the same order.
        EXPECT_EQ(saved[i], list.GetAt(static_cast<std::ptrdiff_t>(c.held.size() + i))) << "saved once in the list";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MergeAccountLinesTest, ::testing::ValuesIn(MergeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The walk keeps an index of first names instead of searching the list for
// every line; it must decide exactly as a search with FindByName does.
TEST(MergeAccountLinesTest, DecidesAsASearchOfTheWholeListWould)
{
    // A fixed seed makes every run draw the same lists and texts.
    std::mt19937 random(1234);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 50; ++round) {
        AccountList list;
        AccountList reference;
        std::u16string text;
        for (int i = 0; i < 40; ++i) {
            // Names come from A to D and urls from a to c. Names repeat often, and lines of one
            // name often differ only in url, which exercises both the match and the mismatch
            // paths.
            AccountRecord record = MakeAccount({std::u16string(1, static_cast<char16_t>(u'A' + pick(4))),
                                                std::string(1, static_cast<char>('a' + pick(3)))});
            // The first 10 records are held in both lists; the other 30 become the text.
            if (i < 10) {
                list.Add(std::make_unique<AccountRecord>(record));
                reference.Add(std::make_unique<AccountRecord>(record));
            } else {
                text += Line(record);
            }
        }
        Merge(text, list);
        // Cuts the text at each line feed, the feed included, as the walk does.
        for (std::size_t start = 0, feed; (feed = text.find(u'\n', start)) != std::u16string::npos; start = feed + 1) {
            auto record = std::make_unique<AccountRecord>();
            ASSERT_TRUE(ParseAccountLine(text.substr(start, feed + 1 - start), *record));
            // The reference looks up the first record of the name in the whole list. Records added
            // earlier in this loop count too, as earlier lines do for the walk.
            const AccountRecord* first = reference.GetAt(reference.FindByName(record->AccountName.view()));
            if (first == nullptr || !IsSameAccount(*first, *record)) {
                reference.Add(std::move(record));
            }
        }
        // Same count and same records in the same order means the index-based walk made the same
        // choice on every line.
        ASSERT_EQ(list.GetCount(), reference.GetCount());
        for (std::ptrdiff_t i = 0; i < list.GetCount(); ++i) {
            EXPECT_TRUE(IsSameAccount(*list.GetAt(i), *reference.GetAt(i)));
        }
    }
}

// ---- What the walk reports, and the stems it saves under

AccountRecord WithStem(AccountRecord record, std::string_view stem)
{
    record.FileStem = stem;
    return record;
}

struct CountCase
{
    const char* name;
    std::vector<AccountRecord> held;
    std::u16string text;
    AccountLineCounts counts;
    std::vector<std::string> savedStems; // of the saved accounts, in their order; empty: a new file
};

// Arguments come in reading order, with the replaced names third. In the aggregate those names
// come last, and the field between cut and the names is left zero. AccountsNotSavedAreCountedApart
// sets notSaved itself.
AccountLineCounts Counts(std::size_t imported, std::size_t replaced, std::vector<std::u16string> replacedNames,
                         std::size_t alreadyThere, std::size_t skipped, std::size_t cut)
{
    return {imported, replaced, alreadyThere, skipped, cut, 0, std::move(replacedNames)};
}

std::vector<CountCase> CountCases()
{
    // Mail is held under stem "100", so lines carrying "100" point at its file.
    const AccountRecord mail = WithStem(MakeAccount(kMail), "100");
    const AccountRecord bank = MakeAccount({u"Bank", "bank.example", "me", "", "pw"});
    const AccountRecord shop = MakeAccount({u"Shop", "shop.example", "me", "", "pw"});
    const AccountRecord otherMail = Variant(kMail, [](AccountRecord& r) { r.Url = "other.example"; });
    const AccountRecord hidden = Variant(kMail, [](AccountRecord& r) { r.Kind = kKindHidden; });
    const std::string longPassword(63, 'p'); // as much as the field holds, one more than the box reads
    const AccountRecord longer = MakeAccount({u"Long", "long.example", "me", "", longPassword});
    // Name 127 units against the form's 126, user name and password 63 against 62, comment 511
    // against 510. Four values are cut, and the case expects cut = 4.
    AccountRecord beyondBoxes = MakeAccount(
        {std::u16string(127, u'n'), "wide.example", std::string(63, 'u'), "", longPassword, std::u16string(511, u'c')});
    // In HeldLineTakesNoStem the first line equals the held Mail, counts as already there, and
    // does not claim stem "100". The Bank line then takes that stem and replaces Mail. In
    // IdenticalLinesBeyondTheBoxesGiveOneAccount the first line is cut and imported. The second
    // equals it, so it counts as already there, and cut stays 1.
    return {
        {"StoredStemReplacesThatAccountAndNamesIt",
         {mail},
         Line(WithStem(otherMail, "100")),
         Counts(0, 1, {u"Mail"}, 0, 0, 0),
         {"100"}},
        {"TwoDifferentLinesOfOneStemMakeTwoAccounts",
         {},
         Line(WithStem(bank, "7")) + Line(WithStem(shop, "7")),
         Counts(2, 0, {}, 0, 0, 0),
         {"7", ""}},
        {"SecondLineOnAStoredStemGetsAFileOfItsOwn",
         {mail},
         Line(WithStem(otherMail, "100")) + Line(WithStem(bank, "100")),
         Counts(1, 1, {u"Mail"}, 0, 0, 0),
         {"100", ""}},
        {"HeldLineTakesNoStem",
         {mail},
         Line(WithStem(MakeAccount(kMail), "100")) + Line(WithStem(bank, "100")),
         Counts(0, 1, {u"Mail"}, 1, 0, 0),
         {"100"}},
        {"SkippedAndHeldLinesAreCounted",
         {mail},
         Line(hidden) + Line(AccountTexts{u"", "x.example"}) + u"no fields\n" + Line(MakeAccount(kMail)),
         Counts(0, 0, {}, 1, 3, 0),
         {}},
        {"ValuesBeyondTheBoxesAreCutAndCounted", {}, Line(beyondBoxes), Counts(1, 0, {}, 0, 0, 4), {""}},
        {"LongerValueTheStoreHoldsIsAlreadyThere", {longer}, Line(longer), Counts(0, 0, {}, 1, 0, 0), {}},
        {"IdenticalLinesBeyondTheBoxesGiveOneAccount",
         {},
         Line(longer) + Line(longer),
         Counts(1, 0, {}, 1, 0, 1),
         {""}},
    };
}

class AccountLineCountsTest : public ::testing::TestWithParam<CountCase>
{};

TEST_P(AccountLineCountsTest, SaysWhatTheWalkDid)
{
    const CountCase& c = GetParam();
    AccountList list;
    Fill(list, c.held);
    std::vector<AccountRecord*> saved;
    EXPECT_EQ(Merge(c.text, list, &saved), c.counts);
    std::vector<std::string> stems;
    for (const AccountRecord* record : saved) {
        stems.push_back(record->FileStem.str());
        // Every saved record already fits the read limits of the form's boxes.
        EXPECT_EQ(ShownBoxes(*record), ApplyReadLimits(ShownBoxes(*record))) << "a Save would shorten it";
    }
    EXPECT_EQ(stems, c.savedStems);
}

INSTANTIATE_TEST_SUITE_P(Table, AccountLineCountsTest, ::testing::ValuesIn(CountCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AccountLineCountsTest, AccountsNotSavedAreCountedApart)
{
    AccountList list;
    // Two lines are added, but the callback answers with a single true. The second record, with no
    // answer, counts as not saved, and only the first counts as imported.
    const AccountLineCounts counts =
        MergeAccountLines(Line(kMail) + Line(AccountTexts{u"Bank", "bank.example"}), list,
                          [](std::span<AccountRecord* const>) { return std::vector<bool>{true}; });
    AccountLineCounts expected = Counts(1, 0, {}, 0, 0, 0);
    expected.notSaved = 1;
    EXPECT_EQ(counts, expected);
}

struct SummaryCase
{
    const char* name;
    AccountLineCounts counts;
    std::u16string_view text;
};

// Gives the names N1 through Ncount, starting at 1.
std::vector<std::u16string> NamesOf(int count)
{
    std::vector<std::u16string> names;
    for (int i = 1; i <= count; ++i) {
        std::string name = "N";
        name += std::to_string(i);
        names.push_back(Wide(name));
    }
    return names;
}

// A part whose number is zero is left out, except the leading "Imported" part. TenNamesAtMost
// lists the first ten replaced names and counts the other 2 as "and 2 more".
const SummaryCase kSummaryCases[] = {
    {"OnlyTheFirstPartWhenNothingElseHappened", Counts(1, 0, {}, 0, 0, 0), u"Imported 1 account."},
    {"EveryPart", Counts(12, 2, {u"Bank", u"Mail"}, 3, 1, 2),
     u"Imported 12 accounts; replaced 2 stored accounts (Bank, Mail); 3 were already there; 1 line was skipped; "
     u"2 values were cut to fit."},
    {"OneOfEach", Counts(0, 1, {u"Bank"}, 1, 2, 1),
     u"Imported 0 accounts; replaced 1 stored account (Bank); 1 was already there; 2 lines were skipped; 1 value "
     u"was cut to fit."},
    {"TenNamesAtMost", Counts(0, 12, NamesOf(12), 0, 0, 0),
     u"Imported 0 accounts; replaced 12 stored accounts (N1, N2, N3, N4, N5, N6, N7, N8, N9, N10 and 2 more)."},
};

class AccountLineSummaryTest : public ::testing::TestWithParam<SummaryCase>
{};

TEST_P(AccountLineSummaryTest, SaysEachNumberThatIsNotZero)
{
    EXPECT_EQ(AccountLineImportSummary(GetParam().counts), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, AccountLineSummaryTest, ::testing::ValuesIn(kSummaryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImportTextTest, EndsAtTheFirstZeroUnitAndIgnoresAnOddByte)
{
    // Reading stops at the zero unit, so 'c' after it is dropped.
    EXPECT_EQ(DecodeUtf16Le(std::vector<std::uint8_t>{'a', 0, 'b', 0, 0, 0, 'c', 0}), u"ab");
    // Bytes 0x3D 0xD8 0x00 0xDE form a surrogate pair, and the pair decodes to one code point. The
    // odd trailing 'x' is no unit and is ignored.
    EXPECT_EQ(DecodeUtf16Le(std::vector<std::uint8_t>{'a', 0, 0x3D, 0xD8, 0x00, 0xDE, 'x'}), u"a\U0001F600");
    // Units are written low byte first: 0x20AC becomes 0xAC, 0x20.
    EXPECT_EQ(EncodeUtf16Le(u"a\u20AC"), (std::vector<std::uint8_t>{'a', 0, 0xAC, 0x20}));
}

// The line with the text of its FileStem field replaced.
std::u16string WithStem(const std::u16string& line, std::u16string_view stem, std::u16string_view replacement)
{
    std::size_t start = 0;
    // Skips four commas, so start lands on the first unit of the fifth field.
    for (int field = 0; field < 4; ++field) {
        start = line.find(u',', start) + 1;
    }
    // Checks that the old stem is really at that spot before splicing in the replacement.
    EXPECT_EQ(line.substr(start, stem.size()), stem);
    return line.substr(0, start) + std::u16string(replacement) + line.substr(start + stem.size());
}

// ---- The command

class ImportCommandTest : public test::DocumentFixture
{
protected:
    // The import source lives in the fixture's temporary folder, outside the data folder.
    std::filesystem::path source = temp.path() / "import.txt";

    // Writes little-endian UTF-16, the encoding the import decodes.
    void WriteSource(const std::u16string& text) { test::WriteBytes(source, EncodeUtf16Le(text)); }

    // Scripts the open dialog to return `file`, then runs the command the menu runs.
    TransferOutcome Import(const std::filesystem::path& file)
    {
        desktop.chosenFiles = {file};
        return ImportAccounts(*document);
    }
};

TEST_F(ImportCommandTest, SavesEveryNewAccountAndRefreshes)
{
    // One stored account, so the file's Mail line is already there and only Bank is new.
    const std::string stem = Stored(kMail);
    WriteSource(Line(MakeAccount(kMail)) + Line(AccountTexts{u"Bank", "bank.example", "", "4711", "secret"}));
    EXPECT_EQ(Import(source), TransferOutcome::Done);

    ASSERT_EQ(desktop.openDialogs.size(), 1U);
    const DesktopPort::FileDialog& dialog = desktop.openDialogs.front();
    EXPECT_EQ(dialog.defaultExtension, u"txt");
    EXPECT_EQ(dialog.initialName, u"*.txt");
    EXPECT_EQ(dialog.filter, u"File Type (*.txt)|*.txt|All Files (*.*)|*.*||");
    EXPECT_TRUE(dialog.fileMustExist);
    EXPECT_TRUE(dialog.pathMustExist);
    EXPECT_FALSE(dialog.askBeforeCreating);

    // One file for the stored Mail and one for Bank.
    EXPECT_EQ(DataFiles().size(), 2U) << "the held account adds no file";
    EXPECT_EQ(document->Accounts().GetCount(), 2);
    EXPECT_NE(document->Accounts().FindByName(u"Bank"), -1);
    EXPECT_EQ(desktop.messages, (std::vector<Shown>{{u"Imported 1 account; 1 was already there.",
                                                     u"LedgerKeeper - Import", DesktopPort::Owner::None}}));
    // The refresh reloads the accounts, so the form must drop the record it pointed at.
    EXPECT_EQ(form.resets, 1) << "the form lets go of the record the refresh freed";
}

TEST_F(ImportCommandTest, LineCarryingAStoredStemReplacesThatAccount)
{
    const std::string stem = Stored(kMail);
    AccountRecord changed = MakeAccount(kMail);
    changed.Url = "new.example";
    changed.FileStem = stem;
    WriteSource(Line(changed));
    Import(source);
    // The existing file is rewritten in place, with no new file beside it.
    EXPECT_EQ(DataFiles(), std::vector<std::string>{stem + ".dat"});
    EXPECT_EQ(LoadedStem(stem).value().Url.view(), "new.example");
    EXPECT_EQ(desktop.messages, (std::vector<Shown>{{u"Imported 0 accounts; replaced 1 stored account (Mail).",
                                                     u"LedgerKeeper - Import", DesktopPort::Owner::None}}));
}

TEST_F(ImportCommandTest, TwoLinesOfOneStemBecomeTwoAccountFiles)
{
    AccountRecord bank = MakeAccount({u"Bank", "bank.example", "me", "", "pw"});
    AccountRecord shop = MakeAccount({u"Shop", "shop.example", "me", "", "pw"});
    bank.FileStem = "4711";
    shop.FileStem = "4711";
    WriteSource(Line(bank) + Line(shop));
    EXPECT_EQ(Import(source), TransferOutcome::Done);

    EXPECT_EQ(DataFiles().size(), 2U);
    // The first line keeps stem 4711. The second, on a stem already taken in this walk, gets a
    // fresh one.
    EXPECT_EQ(LoadedStem("4711").value().AccountName.str(), u"Bank");
    std::vector<std::u16string> names = Names(document->Accounts());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Bank", u"Shop"}));
}

// A file of the data folder that no loaded account came from (it did not
// open, or came in after the load) may be the only copy of an account: a line
// carrying its stem gets a file of its own beside it.
TEST_F(ImportCommandTest, LineCarryingTheStemOfAFileThatDidNotLoadLeavesThatFile)
{
    // Bytes that are no account, so nothing loads from abc.dat.
    const std::vector<std::uint8_t> unread{'n', 'o', 't', ' ', 'l', 'o', 'a', 'd', 'e', 'd'};
    test::WriteBytes(DataFolder() / "abc.dat", unread);
    AccountRecord bank = MakeAccount({u"Bank", "bank.example", "me", "", "pw"});
    bank.FileStem = "abc";
    WriteSource(Line(bank));
    EXPECT_EQ(Import(source), TransferOutcome::Done);

    // The unloaded file keeps its bytes, and the import adds a second file.
    EXPECT_EQ(test::ReadBytes(DataFolder() / "abc.dat"), unread);
    EXPECT_EQ(DataFiles().size(), 2U);
    EXPECT_EQ(document->Accounts().GetCount(), 1);
    EXPECT_NE(document->Accounts().GetAt(0)->FileStem.view(), "abc");
    EXPECT_EQ(desktop.messages,
              (std::vector<Shown>{{u"Imported 1 account.", u"LedgerKeeper - Import", DesktopPort::Owner::None}}));
}

// A file that holds more accounts than one import takes in is refused whole,
// with a message that says why, before anything is added.
struct BoundFileCase
{
    const char* name;
    // A function, so the large texts are built only when their case runs.
    std::vector<std::uint8_t> (*contents)();
    std::u16string_view message;
};

std::vector<std::uint8_t> Utf8(std::string_view text)
{
    return {text.begin(), text.end()};
}

const std::u16string_view kTooManyMessage =
    u"The import file holds more than 100,000 accounts, more than one import takes in. Nothing was imported; "
    u"import the file in parts.";

const BoundFileCase kBoundFileCases[] = {
    {"CsvOfTooManyRows",
     [] {
         std::string text = "name,url,password\n";
         for (int i = 0; i <= 100000; ++i) {
             text += "a,b,c\n";
         }
         return Utf8(text);
     },
     kTooManyMessage},
    {"CsvRowOfTooManyFields", [] { return Utf8("name,url,password\na,b,c" + std::string(1000, ',') + "\n"); },
     u"The import file has a row of more than 1,000 fields, which no export of accounts has. Nothing was imported."},
    {"TooManyAccountLines",
     [] {
         std::u16string text;
         const std::u16string line = Line(AccountTexts{u"Mail", "m"});
         // 100,001 lines, one past the same bound as the CSV rows.
         for (int i = 0; i <= 100000; ++i) {
             text += line;
         }
         return EncodeUtf16Le(text);
     },
     kTooManyMessage},
};

class ImportBoundTest : public ImportCommandTest, public ::testing::WithParamInterface<BoundFileCase>
{};

TEST_P(ImportBoundTest, FileBeyondTheBoundIsRefusedBeforeAnythingIsAdded)
{
    // A stored account whose file and record must still be the only ones after the refusal.
    Stored(kMail);
    test::WriteBytes(source, GetParam().contents());
    EXPECT_EQ(Import(source), TransferOutcome::Failed);
    EXPECT_EQ(desktop.messages, (std::vector<Shown>{{std::u16string(GetParam().message), u"LedgerKeeper - Error",
                                                     DesktopPort::Owner::None}}));
    EXPECT_EQ(DataFiles().size(), 1U);
    EXPECT_EQ(document->Accounts().GetCount(), 1);
    // The refresh still runs once on a refused file, so the form is reset.
    EXPECT_EQ(form.resets, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ImportBoundTest, ::testing::ValuesIn(kBoundFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportCommandTest, UnusableStemsGetNewFilesInsideTheDataFolder)
{
    AccountRecord up = MakeAccount({u"Up", "up.example", "a", "b", "c"});
    up.FileStem = "x";
    // Stem "../x" would name a file one folder above the data folder.
    const std::u16string text = WithStem(Line(up), u"x", u"../x");
    AccountRecord inner = MakeAccount({u"Inner", "in.example", "a", "b", "c"});
    inner.FileStem = "b";
    const std::u16string second = WithStem(Line(inner), u"b", u"a/b");
    std::filesystem::create_directories(DataFolder() / "a");
    WriteSource(text + second);

    // File names outside the data folder before the import; the import must leave them unchanged.
    const auto outside = test::FileNames(temp.path());
    const auto home = test::FileNames(temp.path() / "home");
    EXPECT_EQ(Import(source), TransferOutcome::Done);
    EXPECT_EQ(test::FileNames(temp.path()), outside);
    EXPECT_EQ(test::FileNames(temp.path() / "home"), home);
    EXPECT_TRUE(test::FileNames(DataFolder() / "a").empty());
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "home" / "x.dat"));

    std::vector<std::u16string> names;
    for (const AccountRecord& record : Loaded()) {
        names.push_back(record.AccountName.str());
        EXPECT_TRUE(std::filesystem::is_regular_file(DataFolder() / (record.FileStem.str() + ".dat")));
        // Both accounts end up under plain stems, directly inside the data folder.
        EXPECT_EQ(record.FileStem.view().find('/'), std::string_view::npos);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Inner", u"Up"}));
}

TEST_F(ImportCommandTest, CancelStillRefreshes)
{
    // A record only in memory. The refresh after the cancel drops it, and the count goes to 0.
    document->Accounts().Add(std::make_unique<AccountRecord>(MakeAccount({u"OnlyInMemory", "m"})));
    // No file is scripted, so the dialog yields none and the command reports a cancel.
    EXPECT_EQ(ImportAccounts(*document), TransferOutcome::Cancelled);
    EXPECT_EQ(document->Accounts().GetCount(), 0);
    EXPECT_EQ(form.resets, 1);
}

TEST_F(ImportCommandTest, RefusesTheDataFolderWithoutRefreshing)
{
    document->Accounts().Add(std::make_unique<AccountRecord>(MakeAccount({u"OnlyInMemory", "m"})));
    // The data folder's path in lower case. The refusal still applies, so paths are compared
    // without regard to case.
    std::string lower = DataFolder().string();
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(Import(lower), TransferOutcome::Refused);
    EXPECT_EQ(desktop.messages, (std::vector<Shown>{{u"Invalid selection to LedgerKeeper import file. Please retry...",
                                                     u"Error", DesktopPort::Owner::None}}));
    EXPECT_EQ(document->Accounts().GetCount(), 1);
    // A refused pick does not refresh: the memory-only record stays, and the form is not reset.
    EXPECT_EQ(form.resets, 0);
}

TEST_F(ImportCommandTest, UnreadableFileIsReportedAndStillRefreshes)
{
    // A missing file and a folder both fail to read and give the same message.
    for (const std::filesystem::path& file : {temp.path() / "missing.txt", temp.path()}) {
        desktop.messages.clear();
        EXPECT_EQ(Import(file), TransferOutcome::Failed) << file;
        EXPECT_EQ(desktop.messages, (std::vector<Shown>{{u"The import file could not be read.", u"LedgerKeeper - Error",
                                                         DesktopPort::Owner::None}}));
    }
    // Two imports, two refreshes, one reset each.
    EXPECT_EQ(form.resets, 2);
    EXPECT_TRUE(DataFiles().empty());
}

TEST_F(ImportCommandTest, ReadOnlyFileIsImported)
{
    WriteSource(Line(kMail));
    // The file is readable only by its owner; reading it needs no write access.
    std::filesystem::permissions(source, std::filesystem::perms::owner_read);
    EXPECT_EQ(Import(source), TransferOutcome::Done);
    EXPECT_EQ(DataFiles().size(), 1U);
}

TEST_F(ImportCommandTest, DocumentCommandRunsTheImport)
{
    WriteSource(Line(kMail));
    desktop.chosenFiles = {source};
    document->OnImport();
    EXPECT_EQ(DataFiles().size(), 1U);
}

} // namespace
} // namespace lk
