#include "FileChanges.h"
#include "StoreFixture.h"
#include "core/cache/AccountIndexFile.h"
#include "core/cache/AccountOrdersFile.h"
#include "core/cache/FolderListingFile.h"
#include "core/document/CsvExportCommand.h"
#include "core/document/ExportCommand.h"
#include "core/document/ImportCommand.h"
#include "core/document/ListingAhead.h"
#include "core/document/StoreProtection.h"
#include "core/explorer/AccountFilter.h"
#include "core/platform/OpenFolder.h"
#include "core/ports/ExplorerPort.h"
#include "core/protect/SecretBuffer.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace lk {
namespace {

using test::Change;
using test::ReadBytes;
using test::WriteBytes;

// Every file of the test counts as stable: the index holds them all.
std::chrono::system_clock::time_point AnHourAhead()
{
    return std::chrono::system_clock::now() + std::chrono::hours(1);
}

// The two trees as a refresh fills them.
class TreePane final : public ExplorerPort
{
public:
    std::vector<AccountRecord*> frequency;
    std::vector<AccountRecord*> alphabet;

    void ClearSelection() override {}

protected:
    void RebuildTree(Tree tree, const TreeListing& listed) override
    {
        (tree == Tree::Frequency ? frequency : alphabet) = listed.records;
    }
};

std::vector<std::u16string> TreeNames(const std::vector<AccountRecord*>& records)
{
    std::vector<std::u16string> names;
    names.reserve(records.size());
    for (const AccountRecord* record : records) {
        names.push_back(record->AccountName.str());
    }
    return names;
}

std::vector<std::u16string> TreeNames(IndexedAccountsInOrder accounts)
{
    std::vector<std::u16string> names;
    for (const IndexedAccount& account : accounts) {
        names.emplace_back(account.name);
    }
    return names;
}

// One way a stored cache file comes to be other than this store kept it.
struct CacheDamage
{
    const char* what;
    std::function<void()> make;
};

// The SortIndex a save writes is the one a refresh gives each account.
void ExpectSortIndexesAsRefreshed(IndexedListing& listing, const AccountList& refreshed)
{
    for (const auto& record : refreshed) {
        EXPECT_EQ(listing.SortIndexOf(record->LoadedFrom), record->SortIndex) << record->LoadedFrom;
    }
}

void ChangeAByteInTheMiddle(const std::filesystem::path& file)
{
    std::vector<std::uint8_t> bytes = ReadBytes(file);
    bytes[bytes.size() / 2] ^= 0x01;
    WriteBytes(file, bytes);
}

// The texts a search is tried with: a name, an address, a user name (in
// another case), and one that only a user name whose slot is not in use holds.
constexpr std::u16string_view kSearches[] = {u"twin", u"site1", u"USER2", u"unused"};
// The names a find is tried with: unique, shared by two accounts, hidden, none.
constexpr std::u16string_view kFinds[] = {u"Alpha", u"Twin", u"Hidden", u"Bravo", u"Zulu", u"Account 3", u"Nobody"};

class AccountIndexTest : public test::StoreFixture
{
protected:
    std::filesystem::path cacheFolder = temp.path() / "cache";

    // Accounts whose orders differ by name and by use: use counts that repeat,
    // a hidden account, one without a slot in use, two of one name.
    AccountIndexTest()
    {
        for (int i = 0; i < 70; ++i) {
            PutAccount(NumberedFile(i), NumberedAccount(i));
        }
        AccountRecord hidden = Account(u"Hidden");
        hidden.Kind = kKindHidden;
        PutAccount("hidden.dat", hidden);
        AccountRecord empty = Account(u"No slots");
        empty.SlotCount = 0;
        PutAccount("empty.dat", empty);
        for (const auto& [file, uses] : {std::pair{"twin1.dat", 1U}, std::pair{"twin2.dat", 5U}}) {
            AccountRecord twin = Account(u"Twin");
            twin.UseCount = uses;
            PutAccount(file, twin);
        }
        test::PutAccountFile(DataFile("target.dat"), u"Alpha");
    }

    // The file a<i>.dat, and its account.
    static std::string NumberedFile(int i)
    {
        const std::string number = std::to_string(i);
        return "a" + number + ".dat";
    }
    static AccountRecord NumberedAccount(int i)
    {
        const std::string number = std::to_string(i);
        AccountRecord record = Account(u"Account " + std::u16string(number.begin(), number.end()));
        record.UseCount = static_cast<std::uint32_t>(i % 7);
        record.Url = "https://site" + number + ".example/";
        record.Slots[kUserNameSlot].Value = "user" + number;
        record.SlotCount = i % 5 == 0 ? 1 : 3;
        if (i % 5 == 0) {
            record.Slots[kUserNameSlot].Value = "unused";
        }
        return record;
    }

    std::unique_ptr<CReaderDoc> IndexedDocument()
    {
        return std::make_unique<CReaderDoc>(
            DocumentContext{folders, std::u16string(kUser), &desktop, nullptr, cacheFolder, AnHourAhead});
    }

    // A whole load that keeps the index, as the first command of a store does.
    void KeepIndex()
    {
        IndexedDocument()->RefreshAccounts();
        ASSERT_TRUE(std::filesystem::exists(AccountIndexFile(cacheFolder, folders.data).Path()));
    }

    // A command that lists from the index, as the next one does, keeping the
    // folder's listing. The file system's clock then steps past the folder's
    // last change, as it has long done by the time a listing is kept (the test's
    // clock makes it stable at once), so that the next change gives the folder
    // other times.
    void KeepFolderListing()
    {
        ASSERT_TRUE(IndexedDocument()->Store().ListFromIndex().has_value());
        ASSERT_TRUE(std::filesystem::exists(FolderListingFile(cacheFolder, folders.data).Path()));
        const std::filesystem::path probe = temp.path() / "clock-probe";
        const auto folderTime = std::filesystem::last_write_time(folders.data);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            WriteBytes(probe, {0});
        } while (std::filesystem::last_write_time(probe) <= folderTime);
    }

    // What a refresh that reads every file lists and finds is what the listing
    // from the index lists and finds.
    void ExpectAsRefreshed(IndexedListing& listing)
    {
        TreePane pane;
        CReaderDoc refreshed(DocumentContext{folders, std::u16string(kUser), &desktop, &pane, {}});
        refreshed.RefreshAccounts();
        EXPECT_EQ(TreeNames(listing.Frequency()), TreeNames(pane.frequency));
        EXPECT_EQ(TreeNames(listing.Alphabet()), TreeNames(pane.alphabet));
        for (const std::u16string_view text : kSearches) {
            const AccountFilter filter(text);
            std::vector<std::u16string> found;
            for (const IndexedAccount* account : listing.FrequencyMatching(filter)) {
                found.emplace_back(account->name);
            }
            EXPECT_EQ(found, TreeNames(filter.Apply(pane.frequency))) << ToEightBit(text);
        }
        for (const std::u16string_view name : kFinds) {
            const AccountRecord* first = refreshed.Accounts().GetAt(refreshed.Accounts().FindByName(name));
            const std::optional<std::string_view> file = listing.FileOfFirstNamed(name);
            EXPECT_EQ(file ? std::string(*file) : "", first ? first->LoadedFrom : "") << ToEightBit(name);
        }
        ExpectSortIndexesAsRefreshed(listing, refreshed.Accounts());
    }

    // A window's document: its first refresh lists from the index, or takes
    // the listing made ahead of it when `ahead`.
    std::unique_ptr<CReaderDoc> WindowDocument(TreePane& pane, bool ahead = false)
    {
        DocumentContext context{folders, std::u16string(kUser), &desktop, &pane, cacheFolder, AnHourAhead};
        context.firstListFromIndex = true;
        if (ahead) {
            context.listingAhead = std::make_shared<ListingAhead>(folders, std::u16string(kUser), cacheFolder);
        }
        return std::make_unique<CReaderDoc>(std::move(context));
    }

    // The account in a3.dat once the document refreshed.
    static AccountRecord* RefreshedAccount3(CReaderDoc& document)
    {
        document.RefreshAccounts();
        return document.Accounts().GetAt(document.Accounts().FindByName(u"Account 3"));
    }

    // A window's first refresh lists and orders what a refresh that reads every
    // file does, and its records, once read whole, are that refresh's.
    void ExpectWindowAsRefreshed(bool fromIndex, bool ahead = false)
    {
        SCOPED_TRACE(ahead ? "listed ahead" : "listed at the refresh");
        TreePane listedPane;
        auto listed = WindowDocument(listedPane, ahead);
        listed->RefreshAccounts();
        TreePane pane;
        CReaderDoc refreshed(DocumentContext{folders, std::u16string(kUser), &desktop, &pane, {}});
        refreshed.RefreshAccounts();
        EXPECT_EQ(TreeNames(listedPane.frequency), TreeNames(pane.frequency));
        EXPECT_EQ(TreeNames(listedPane.alphabet), TreeNames(pane.alphabet));
        ASSERT_EQ(listed->Accounts().GetCount(), refreshed.Accounts().GetCount());
        EXPECT_EQ(listed->Accounts().GetAt(0)->ListedOnly, fromIndex);
        for (const std::u16string_view text : kSearches) {
            const AccountFilter filter(text);
            EXPECT_EQ(TreeNames(filter.Apply(listedPane.frequency)), TreeNames(filter.Apply(pane.frequency)))
                << ToEightBit(text);
        }
        const AccountList& whole = listed->Store().WholeAccounts();
        for (std::ptrdiff_t i = 0; i < whole.GetCount(); ++i) {
            const AccountRecord& got = *whole.GetAt(i);
            const AccountRecord& expected = *refreshed.Accounts().GetAt(i);
            SCOPED_TRACE(expected.LoadedFrom);
            EXPECT_TRUE(IsSameAccount(got, expected));
            EXPECT_EQ(std::tie(got.UseCount, got.SortIndex, got.LoadedFrom, got.ListedOnly),
                      std::tie(expected.UseCount, expected.SortIndex, expected.LoadedFrom, expected.ListedOnly));
            EXPECT_EQ(got.FileStem, expected.FileStem);
        }
    }
};

class AccountIndexChangeTest : public AccountIndexTest, public testing::WithParamInterface<Change>
{};

// After each way a file can change, the next command lists, searches and finds
// what a refresh would; a file that only a whole load can place (a sync tool's
// copy) leaves the command to refresh.
TEST_P(AccountIndexChangeTest, ListingFromTheIndexIsWhatARefreshLists)
{
    KeepIndex();
    GetParam().make(folders.data);
    std::optional<IndexedListing> listing = IndexedDocument()->Store().ListFromIndex();
    const std::string_view what = GetParam().what;
    ASSERT_EQ(listing.has_value(), what != "CopyMadeBySyncTool");
    if (listing) {
        ExpectAsRefreshed(*listing);
    }
}

// And so after a command kept the folder's listing: a name added, removed or
// put in another's place is found, as is a change within a file.
TEST_P(AccountIndexChangeTest, ListingWithTheFolderListingKeptIsWhatARefreshLists)
{
    KeepIndex();
    KeepFolderListing();
    GetParam().make(folders.data);
    std::optional<IndexedListing> listing = IndexedDocument()->Store().ListFromIndex();
    ASSERT_EQ(listing.has_value(), std::string_view(GetParam().what) != "CopyMadeBySyncTool");
    if (listing) {
        ExpectAsRefreshed(*listing);
    }
}

// The window's start lists from the index after each of those changes too,
// but for a copy, which only a whole load places.
TEST_P(AccountIndexChangeTest, WindowListsFromTheIndexWhatARefreshLists)
{
    KeepIndex();
    GetParam().make(folders.data);
    for (const bool ahead : {false, true}) {
        ExpectWindowAsRefreshed(std::string_view(GetParam().what) != "CopyMadeBySyncTool", ahead);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, AccountIndexChangeTest, testing::ValuesIn(test::FileChanges()),
                         [](const testing::TestParamInfo<Change>& info) { return info.param.what; });

// Files changed since the index was kept are read, and only they.
TEST_F(AccountIndexTest, OnlyFilesChangedSinceTheIndexAreRead)
{
    KeepIndex();
    test::RewriteInPlace(DataFile("target.dat"), u"Bravo");
    test::PutAccountFile(DataFile("zulu.dat"), u"Zulu");
    std::optional<IndexedListing> listing = IndexedDocument()->Store().ListFromIndex();
    ASSERT_TRUE(listing.has_value());
    EXPECT_EQ(listing->FilesRead(), 2U);
    ExpectAsRefreshed(*listing);
}

// While a change is recent, every command reads the changed file and the index
// is kept as it was; once the changes were left alone for a while, the first
// command that orders the accounts keeps the index anew (one that orders
// nothing keeps nothing), and the next reads none. A command that read more
// than a few stable files keeps it at once.
TEST_F(AccountIndexTest, IndexIsKeptAnewOnceTheChangesAreLeftAlone)
{
    KeepIndex();
    test::PutAccountFile(DataFile("a7.dat"), u"Renamed");
    const auto document = [&](std::chrono::seconds later) {
        return std::make_unique<CReaderDoc>(
            DocumentContext{folders, std::u16string(kUser), &desktop, nullptr, cacheFolder,
                            [later] { return std::chrono::system_clock::now() + later; }});
    };
    // A moment later, and a few seconds later (stable, but not yet left alone).
    for (const std::chrono::seconds later : {std::chrono::seconds(0), std::chrono::seconds(5)}) {
        std::optional<IndexedListing> listing = document(later)->Store().ListFromIndex();
        ASSERT_TRUE(listing.has_value());
        EXPECT_EQ(listing->FilesRead(), 1U);
        EXPECT_FALSE(TreeNames(listing->Frequency()).empty());
    }
    std::optional<IndexedListing> finding = IndexedDocument()->Store().ListFromIndex();
    ASSERT_TRUE(finding.has_value());
    EXPECT_EQ(finding->FilesRead(), 1U);
    EXPECT_EQ(finding->FileOfFirstNamed(u"Alpha"), "target.dat");
    std::optional<IndexedListing> ordering = IndexedDocument()->Store().ListFromIndex();
    ASSERT_TRUE(ordering.has_value());
    EXPECT_EQ(ordering->FilesRead(), 1U);
    EXPECT_FALSE(TreeNames(ordering->Alphabet()).empty());
    std::optional<IndexedListing> kept = IndexedDocument()->Store().ListFromIndex();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->FilesRead(), 0U);
    ExpectAsRefreshed(*kept);

    for (int i = 0; i < 70; ++i) {
        const std::string number = std::to_string(i);
        test::PutAccountFile(DataFile("a" + number + ".dat"),
                             u"Renamed " + std::u16string(number.begin(), number.end()));
    }
    ASSERT_TRUE(document(std::chrono::seconds(0))->Store().ListFromIndex().has_value());
    std::optional<IndexedListing> many = IndexedDocument()->Store().ListFromIndex();
    ASSERT_TRUE(many.has_value());
    EXPECT_EQ(many->FilesRead(), 70U);
    std::optional<IndexedListing> renewed = IndexedDocument()->Store().ListFromIndex();
    ASSERT_TRUE(renewed.has_value());
    EXPECT_EQ(renewed->FilesRead(), 0U);
    ExpectAsRefreshed(*renewed);
}

// Whether the store holds a hidden account from the start.
class AccountIndexOrdersTest : public AccountIndexTest, public testing::WithParamInterface<bool>
{};

// While changes are recent, the orders the first command after a change makes
// are kept for the commands after it, and taken only while every account is
// alike in all the ordering looks at: its name, its use count, whether it is
// hidden or has a slot in use. A change that keeps all of them (a comment)
// leaves the index's own orders standing. Without a hidden account the orders
// are made from the index's each time, and none are kept.
TEST_P(AccountIndexOrdersTest, OrdersKeptAreTakenOnlyForAccountsAlike)
{
    bool hidden = GetParam();
    if (!hidden) {
        std::filesystem::remove(DataFile("hidden.dat"));
    }
    KeepIndex();
    const AccountOrdersFile ordersFile(cacheFolder, folders.data);
    // Account i's file, with one thing changed.
    const auto changed = [&](int i, const std::function<void(AccountRecord&)>& change) {
        return [this, i, change] {
            AccountRecord record = NumberedAccount(i);
            change(record);
            PutAccount(NumberedFile(i), record);
        };
    };
    const struct
    {
        const char* what;
        std::function<void()> change;
        bool keysKept;
        bool hides = false;
    } cases[] = {
        {"comment", changed(1, [](AccountRecord& r) { r.Comment = u"new"; }), true},
        {"use count", changed(1, [](AccountRecord& r) { r.UseCount = 9; }), false},
        {"name", changed(2, [](AccountRecord& r) { r.AccountName = u"Aardvark"; }), false},
        {"hidden", changed(3, [](AccountRecord& r) { r.Kind = kKindHidden; }), false, true},
        {"no slot in use", changed(4, [](AccountRecord& r) { r.SlotCount = 0; }), false},
        {"account added", [&] { test::PutAccountFile(DataFile("added.dat"), u"Added"); }, false},
        {"account removed", [&] { std::filesystem::remove(DataFile("a6.dat")); }, false},
    };
    const auto recentDocument = [&] {
        return std::make_unique<CReaderDoc>(DocumentContext{folders, std::u16string(kUser), &desktop, nullptr,
                                                            cacheFolder,
                                                            [] { return std::chrono::system_clock::now(); }});
    };
    // Each change is made on the accounts whose orders the commands before it
    // kept: a key not looked at would have them taken for accounts ordered otherwise.
    for (const auto& [what, change, keysKept, hides] : cases) {
        SCOPED_TRACE(what);
        change();
        hidden = hidden || hides;
        // The first after the change orders, unless the index's orders stand;
        // the second takes what the first kept.
        for (int command = 0; command < 2; ++command) {
            std::optional<IndexedListing> listing = recentDocument()->Store().ListFromIndex();
            ASSERT_TRUE(listing.has_value());
            ExpectAsRefreshed(*listing);
            EXPECT_EQ(std::filesystem::exists(ordersFile.Path()), !keysKept && hidden);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HiddenOrNot, AccountIndexOrdersTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithAHiddenAccount" : "WithoutAHiddenAccount";
                         });

// Without a hidden account a save's SortIndex is counted rather than ordered:
// the first account by use takes its place by name, the first by use and by
// name its place in the listing, the first of all what its file holds; equal
// names and uses go by the listing, and accounts that are not listed count.
TEST(AccountIndexSortIndexTest, SortIndexIsTheRefreshsWithoutAHiddenAccount)
{
    struct Stored
    {
        const char* file;
        std::u16string_view name;
        std::uint32_t uses;
        std::int32_t sortIndex;
        std::uint32_t slots = 3;
    };
    const struct
    {
        const char* what;
        std::vector<Stored> accounts;
    } cases[] = {
        {"one account", {{"a.dat", u"Solo", 3, 7}}},
        {"first in every order", {{"a.dat", u"Alpha", 5, 7}, {"b.dat", u"Bravo", 1, 3}}},
        {"first by use and name", {{"a.dat", u"Bravo", 1, 3}, {"b.dat", u"Alpha", 5, 7}}},
        {"first by use", {{"a.dat", u"Bravo", 5, 7}, {"b.dat", u"Alpha", 1, 3}, {"c.dat", u"Charlie", 1, 0}}},
        {"equal names and uses",
         {{"a.dat", u"Twin", 2, 4}, {"b.dat", u"Twin", 2, 9}, {"c.dat", u"Twin", 3, 1}, {"d.dat", u"Able", 2, 0}}},
        {"not listed",
         {{"a.dat", u"", 4, 2}, {"b.dat", u"Bravo", 4, 5, 0}, {"c.dat", u"Alpha", 1, 6}, {"d.dat", u"Zulu", 9, 8}}},
    };
    for (const auto& [what, accounts] : cases) {
        SCOPED_TRACE(what);
        test::TempFolder temp;
        const Folders folders = temp.folders();
        test::ScriptedDesktop desktop;
        for (const Stored& stored : accounts) {
            AccountRecord record = test::StoreFixture::Account(stored.name);
            record.UseCount = stored.uses;
            record.SortIndex = stored.sortIndex;
            record.SlotCount = stored.slots;
            WriteBytes(folders.data / stored.file, WriteAccountFile(record, test::StoreFixture::kUser));
        }
        const DocumentContext context{
            folders, std::u16string(test::StoreFixture::kUser), &desktop, nullptr, temp.path() / "cache", AnHourAhead};
        CReaderDoc(context).RefreshAccounts();
        CReaderDoc refreshed(context);
        refreshed.RefreshAccounts();
        std::optional<IndexedListing> listing = CReaderDoc(context).Store().ListFromIndex();
        ASSERT_TRUE(listing.has_value());
        ExpectSortIndexesAsRefreshed(*listing, refreshed.Accounts());
    }
}

// An index that is damaged, cut short or another folder's is not taken, and
// the refresh made instead keeps it anew.
TEST_F(AccountIndexTest, IndexIsTakenOnlyWhenItIsThisStoresOwnAndWhole)
{
    const AccountIndexFile own(cacheFolder, folders.data);
    const std::vector<CacheDamage> cases{
        {"one byte changed", [&] { ChangeAByteInTheMiddle(own.Path()); }},
        {"cut short",
         [&] {
             std::vector<std::uint8_t> bytes = ReadBytes(own.Path());
             bytes.pop_back();
             WriteBytes(own.Path(), bytes);
         }},
        {"of another folder",
         [&] {
             const AccountIndexFile other(cacheFolder, temp.path() / "elsewhere");
             std::filesystem::rename(own.Path(), other.Path());
             AccountIndex index;
             index.AddAccount("target.dat", FileStamp{}, Account(u"Forged"));
             ASSERT_TRUE(other.Write(index));
             std::filesystem::rename(other.Path(), own.Path());
         }},
        {"none", [&] { std::filesystem::remove(own.Path()); }},
    };
    for (const CacheDamage& c : cases) {
        SCOPED_TRACE(c.what);
        KeepIndex();
        c.make();
        auto document = IndexedDocument();
        EXPECT_FALSE(document->Store().ListFromIndex().has_value());
        // The refresh that the command makes instead keeps the index anew.
        document->RefreshAccounts();
        EXPECT_TRUE(IndexedDocument()->Store().ListFromIndex().has_value());
    }
}

// The folder's listing is kept only while the folder's times are stable and no
// save's temporary file lies in it (the next command's first listing is to
// look at it again); one damaged or another folder's is not taken.
TEST_F(AccountIndexTest, FolderListingIsKeptSettledAndTakenOnlyWhenItIsThisFoldersOwn)
{
    KeepIndex();
    const FolderListingFile own(cacheFolder, folders.data);
    const auto listNow = [&] {
        CReaderDoc now(DocumentContext{folders, std::u16string(kUser), &desktop, nullptr, cacheFolder,
                                       std::chrono::system_clock::now});
        ASSERT_TRUE(now.Store().ListFromIndex().has_value());
    };
    listNow();
    EXPECT_FALSE(std::filesystem::exists(own.Path())) << "the folder changed a moment ago";
    test::WriteBytes(DataFile(".ledgerkeeper-save-AbC123"), {0});
    ASSERT_TRUE(IndexedDocument()->Store().ListFromIndex().has_value());
    EXPECT_FALSE(std::filesystem::exists(own.Path())) << "a save's temporary file lies in the folder";
    std::filesystem::remove(DataFile(".ledgerkeeper-save-AbC123"));

    const std::vector<CacheDamage> cases{
        {"one byte changed", [&] { ChangeAByteInTheMiddle(own.Path()); }},
        {"of another folder, with this folder's stamp",
         [&] {
             const FolderListingFile other(cacheFolder, temp.path() / "elsewhere");
             const std::vector<std::string> forged{"target.dat"};
             ASSERT_TRUE(other.Write(*OpenFolder(folders.data).Stamp(), forged));
             std::filesystem::rename(other.Path(), own.Path());
         }},
    };
    for (const CacheDamage& c : cases) {
        SCOPED_TRACE(c.what);
        KeepFolderListing();
        c.make();
        std::optional<IndexedListing> listing = IndexedDocument()->Store().ListFromIndex();
        ASSERT_TRUE(listing.has_value());
        ExpectAsRefreshed(*listing);
    }
}

// The index holds names and addresses in plain text: protecting the store
// removes it, and a protected store neither keeps nor takes one.
TEST_F(AccountIndexTest, ProtectedStoreKeepsAndTakesNoIndex)
{
    KeepIndex();
    KeepFolderListing();
    const AccountIndexFile file(cacheFolder, folders.data);
    auto document = IndexedDocument();
    ASSERT_EQ(
        ProtectStore(document->Store(), *SecretBuffer::CopyOf(std::string_view("master")), KeyDerivationCost::Least()),
        ProtectionOutcome::Done);
    EXPECT_FALSE(std::filesystem::exists(file.Path()));
    EXPECT_FALSE(std::filesystem::exists(FolderListingFile(cacheFolder, folders.data).Path()));
    EXPECT_FALSE(std::filesystem::exists(AccountOrdersFile(cacheFolder, folders.data).Path()));
    document->RefreshAccounts();
    IndexedDocument()->RefreshAccounts();
    EXPECT_FALSE(std::filesystem::exists(file.Path()));
    EXPECT_FALSE(IndexedDocument()->Store().ListFromIndex().has_value());
}

// A record listed from the index is read whole from its file before anything
// uses it, so that what is written back holds the whole account.
TEST_F(AccountIndexTest, ListedRecordIsReadWholeBeforeItIsUsed)
{
    struct Case
    {
        const char* what;
        std::function<void(CReaderDoc&, AccountRecord&)> act;
        std::uint32_t usesAfter;
    };
    const std::vector<Case> cases{
        {"open", [](CReaderDoc& d, AccountRecord& r) { d.OpenAccount(&r); }, 3},
        {"save", [](CReaderDoc& d, AccountRecord& r) { EXPECT_TRUE(d.Store().SaveAccount(r)); }, 3},
        {"login's use", [](CReaderDoc& d, AccountRecord& r) { EXPECT_TRUE(d.Store().SaveLoginUse(r)); }, 4},
        {"login", [](CReaderDoc& d, AccountRecord& r) { d.LaunchLogin(&r); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeepIndex();
        TreePane pane;
        auto document = WindowDocument(pane);
        AccountRecord* record = RefreshedAccount3(*document);
        ASSERT_TRUE(record != nullptr && record->ListedOnly);
        c.act(*document, *record);
        EXPECT_FALSE(record->ListedOnly);
        EXPECT_EQ(record->Slots[kPasswordSlot].Value.view(), "pw");
        const std::optional<AccountRecord> stored = document->Store().ReadListedAccount("a3.dat");
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->Slots[kPasswordSlot].Value.view(), "pw");
        EXPECT_EQ(stored->UseCount, c.usesAfter);
        if (c.usesAfter != 3) {
            // Put back for the next case.
            AccountRecord again = *stored;
            again.UseCount = 3;
            PutAccount("a3.dat", again);
        }
    }
}

// One whose file holds no account any more is neither shown nor written, and
// no other file is made in its place.
TEST_F(AccountIndexTest, ListedRecordWhoseFileHoldsNoAccountIsNeverWritten)
{
    KeepIndex();
    TreePane pane;
    auto document = WindowDocument(pane);
    AccountRecord* record = RefreshedAccount3(*document);
    ASSERT_TRUE(record != nullptr && record->ListedOnly);
    std::filesystem::remove(DataFile("a3.dat"));
    const std::vector<std::string> files = DataFiles();

    EXPECT_FALSE(document->Store().SaveAccount(*record));
    EXPECT_FALSE(document->Store().SaveLoginUse(*record));
    EXPECT_FALSE(document->Store().SaveAccountKeepingUses(*record, 0));
    document->LaunchLogin(record);
    desktop.answers = {true};
    EXPECT_FALSE(document->DeleteAccount(record));
    EXPECT_FALSE(document->OpenAccount(record));
    EXPECT_TRUE(record->ListedOnly);
    EXPECT_EQ(DataFiles(), files);
    EXPECT_TRUE(desktop.openedAddresses.empty());
}

// What works on the whole store in a window that listed from the index works
// on every account whole: an export writes what one after a whole load writes,
// and an import of those lines finds every account already there.
TEST_F(AccountIndexTest, WholeStoreCommandsSeeEveryAccountWhole)
{
    KeepIndex();
    const std::filesystem::path expected = temp.path() / "expected";
    const std::filesystem::path got = temp.path() / "got";
    for (const auto exportTo : {ExportAccounts, ExportCsvAccounts}) {
        auto whole = MakeDocument();
        whole->RefreshAccounts();
        desktop.answers = {true};
        desktop.chosenFiles = {expected};
        ASSERT_EQ(exportTo(*whole), TransferOutcome::Done);
        TreePane pane;
        auto listed = WindowDocument(pane);
        listed->RefreshAccounts();
        ASSERT_TRUE(listed->Accounts().GetAt(0)->ListedOnly);
        desktop.answers = {true};
        desktop.chosenFiles = {got};
        ASSERT_EQ(exportTo(*listed), TransferOutcome::Done);
        EXPECT_EQ(ReadBytes(got), ReadBytes(expected));
    }

    auto whole = MakeDocument();
    whole->RefreshAccounts();
    desktop.answers = {true};
    desktop.chosenFiles = {expected};
    ASSERT_EQ(ExportAccounts(*whole), TransferOutcome::Done);
    const std::vector<std::string> files = DataFiles();
    TreePane pane;
    auto listed = WindowDocument(pane);
    listed->RefreshAccounts();
    desktop.answers = {true};
    desktop.chosenFiles = {expected};
    ASSERT_EQ(ImportAccounts(*listed), TransferOutcome::Done);
    EXPECT_EQ(DataFiles(), files);
}

// A store the index cannot stand for is read whole at the window's start.
TEST_F(AccountIndexTest, WindowReadsEveryFileWithoutAnIndex)
{
    for (const bool ahead : {false, true}) {
        // The whole load of the one before kept an index.
        std::filesystem::remove(AccountIndexFile(cacheFolder, folders.data).Path());
        ExpectWindowAsRefreshed(false, ahead);
    }
}

// A listing made ahead of the window removes what saves cut short left, as the
// window's own first listing does; only the first refresh takes it, and a
// protected store makes none.
TEST_F(AccountIndexTest, ListingMadeAheadStandsForTheFirstListingOnly)
{
    KeepIndex();
    const std::filesystem::path stale = DataFile(".ledgerkeeper-save-AAAAAA");
    test::WriteBytes(stale, {'x'});
    std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    TreePane pane;
    auto window = WindowDocument(pane, true);
    window->RefreshAccounts();
    EXPECT_TRUE(window->Accounts().GetAt(0)->ListedOnly);
    EXPECT_FALSE(std::filesystem::exists(stale));
    window->RefreshAccounts();
    EXPECT_FALSE(window->Accounts().GetAt(0)->ListedOnly);

    ASSERT_EQ(ProtectStore(IndexedDocument()->Store(), *SecretBuffer::CopyOf(std::string_view("master")),
                           KeyDerivationCost::Least()),
              ProtectionOutcome::Done);
    TreePane protectedPane;
    auto protectedWindow = WindowDocument(protectedPane, true);
    protectedWindow->RefreshAccounts();
    for (std::ptrdiff_t i = 0; i < protectedWindow->Accounts().GetCount(); ++i) {
        EXPECT_FALSE(protectedWindow->Accounts().GetAt(i)->ListedOnly);
    }
}

} // namespace
} // namespace lk
