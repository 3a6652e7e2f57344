#include "FileChanges.h"
#include "StoreFixture.h"
#include "core/cache/AccountIndexFile.h"
#include "core/document/StoreProtection.h"
#include "core/explorer/AccountFilter.h"
#include "core/ports/ExplorerPort.h"
#include "core/protect/SecretBuffer.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lk {
namespace {

using test::Change;
using test::ReadBytes;
using test::WriteBytes;

// Every file of the test counts as settled: the index holds them all.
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

std::vector<std::u16string> TreeNames(const std::vector<IndexedAccount>& accounts)
{
    std::vector<std::u16string> names;
    names.reserve(accounts.size());
    for (const IndexedAccount& account : accounts) {
        names.emplace_back(account.name);
    }
    return names;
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
            const std::string number = std::to_string(i);
            AccountRecord record = Account(u"Account " + std::u16string(number.begin(), number.end()));
            record.UseCount = static_cast<std::uint32_t>(i % 7);
            record.Url = "https://site" + number + ".example/";
            record.Slots[kUserNameSlot].Value = "user" + number;
            record.SlotCount = i % 5 == 0 ? 1 : 3;
            if (i % 5 == 0) {
                record.Slots[kUserNameSlot].Value = "unused";
            }
            PutAccount("a" + number + ".dat", record);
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
            for (const IndexedAccount& account : listing.Frequency()) {
                if (filter.Matches(account.name, account.url, account.userName)) {
                    found.emplace_back(account.name);
                }
            }
            EXPECT_EQ(found, TreeNames(filter.Apply(pane.frequency))) << ToEightBit(text);
        }
        for (const std::u16string_view name : kFinds) {
            const AccountRecord* first = refreshed.Accounts().GetAt(refreshed.Accounts().FindByName(name));
            const std::optional<std::string_view> file = listing.FileOfFirstNamed(name);
            EXPECT_EQ(file ? std::string(*file) : "", first ? first->LoadedFrom : "") << ToEightBit(name);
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
    std::optional<IndexedListing> listing = IndexedDocument()->ListFromIndex();
    const std::string_view what = GetParam().what;
    ASSERT_EQ(listing.has_value(), what != "CopyMadeBySyncTool");
    if (listing) {
        ExpectAsRefreshed(*listing);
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
    std::optional<IndexedListing> listing = IndexedDocument()->ListFromIndex();
    ASSERT_TRUE(listing.has_value());
    EXPECT_EQ(listing->FilesRead(), 2U);
    ExpectAsRefreshed(*listing);
}

// A command that read more than a few changed files keeps the index anew (a
// file changed a moment ago only once it has settled): the next command reads
// none, and lists what a refresh lists. A few are read by every command.
TEST_F(AccountIndexTest, ManyFilesReadKeepTheIndexAnew)
{
    KeepIndex();
    test::PutAccountFile(DataFile("a7.dat"), u"Renamed");
    ASSERT_TRUE(IndexedDocument()->ListFromIndex().has_value());
    std::optional<IndexedListing> few = IndexedDocument()->ListFromIndex();
    ASSERT_TRUE(few.has_value());
    EXPECT_EQ(few->FilesRead(), 1U);

    for (int i = 0; i < 70; ++i) {
        const std::string number = std::to_string(i);
        test::PutAccountFile(DataFile("a" + number + ".dat"),
                             u"Renamed " + std::u16string(number.begin(), number.end()));
    }
    auto now = std::make_unique<CReaderDoc>(DocumentContext{folders, std::u16string(kUser), &desktop, nullptr,
                                                            cacheFolder, std::chrono::system_clock::now});
    ASSERT_TRUE(now->ListFromIndex().has_value());
    std::optional<IndexedListing> many = IndexedDocument()->ListFromIndex();
    ASSERT_TRUE(many.has_value());
    EXPECT_EQ(many->FilesRead(), 70U);
    std::optional<IndexedListing> renewed = IndexedDocument()->ListFromIndex();
    ASSERT_TRUE(renewed.has_value());
    EXPECT_EQ(renewed->FilesRead(), 0U);
    ExpectAsRefreshed(*renewed);
}

// An index that is damaged, cut short or another folder's is not taken, and
// the refresh made instead keeps it anew.
TEST_F(AccountIndexTest, IndexIsTakenOnlyWhenItIsThisStoresOwnAndWhole)
{
    const AccountIndexFile own(cacheFolder, folders.data);
    struct Case
    {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Case> cases{
        {"one byte changed",
         [&] {
             std::vector<std::uint8_t> bytes = ReadBytes(own.Path());
             bytes[bytes.size() / 2] ^= 0x01;
             WriteBytes(own.Path(), bytes);
         }},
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeepIndex();
        c.make();
        auto document = IndexedDocument();
        EXPECT_FALSE(document->ListFromIndex().has_value());
        // The refresh that the command makes instead keeps the index anew.
        document->RefreshAccounts();
        EXPECT_TRUE(IndexedDocument()->ListFromIndex().has_value());
    }
}

// The index holds names and addresses in plain text: protecting the store
// removes it, and a protected store neither keeps nor takes one.
TEST_F(AccountIndexTest, ProtectedStoreKeepsAndTakesNoIndex)
{
    KeepIndex();
    const AccountIndexFile file(cacheFolder, folders.data);
    auto document = IndexedDocument();
    ASSERT_EQ(ProtectStore(*document, *SecretBuffer::CopyOf(std::string_view("master")), KeyDerivationCost::Least()),
              ProtectionOutcome::Done);
    EXPECT_FALSE(std::filesystem::exists(file.Path()));
    document->RefreshAccounts();
    IndexedDocument()->RefreshAccounts();
    EXPECT_FALSE(std::filesystem::exists(file.Path()));
    EXPECT_FALSE(IndexedDocument()->ListFromIndex().has_value());
}

} // namespace
} // namespace lk
