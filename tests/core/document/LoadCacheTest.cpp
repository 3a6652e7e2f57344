#include "FileChanges.h"
#include "StoreFixture.h"
#include "core/cache/LoadCacheFile.h"
#include "core/document/StoreProtection.h"
#include "core/platform/OpenFolder.h"
#include "core/protect/ProtectionKeyFile.h"
#include "core/protect/StoreKey.h"
#include "core/store/AccountFile.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <sys/stat.h>

namespace lk {
namespace {

using test::Change;
using test::PutAccountFile;
using test::ReadBytes;
using test::RewriteInPlace;
using test::WriteBytes;

constexpr std::u16string_view kUser = test::StoreFixture::kUser;

// Far enough in the future that every file of the test counts as stable: what
// the cache holds is then taken on its stamp alone.
std::chrono::system_clock::time_point AnHourAhead()
{
    return std::chrono::system_clock::now() + std::chrono::hours(1);
}

// Enough accounts that a cold load keeps its cache for the next run.
constexpr int kAccounts = 70;

std::string Summary(const AccountList& list)
{
    std::ostringstream out;
    for (const auto& record : list) {
        out << record->LoadedFrom << ' ' << record->FileStem.view() << ' ' << ToEightBit(record->AccountName.view())
            << ' ' << record->Slots[0].Value.view() << ' ' << record->UseCount << ' ' << record->InConflict << '\n';
    }
    return out.str();
}

class LoadCacheTest : public test::StoreFixture
{
protected:
    std::filesystem::path cacheFolder = temp.path() / "cache";

    LoadCacheTest()
    {
        for (int i = 0; i < kAccounts; ++i) {
            const std::string number = std::to_string(i);
            PutAccountFile(DataFile("a" + number + ".dat"), u"Account " + std::u16string(number.begin(), number.end()));
        }
        PutAccountFile(Target(), u"Alpha");
    }

    std::filesystem::path Target() const { return DataFile("target.dat"); }

    std::unique_ptr<CReaderDoc>
    CachedDocument(std::function<std::chrono::system_clock::time_point()> clock = AnHourAhead)
    {
        return std::make_unique<CReaderDoc>(
            DocumentContext{folders, std::u16string(kUser), &desktop, nullptr, cacheFolder, std::move(clock)});
    }

    // What reading every file gives: a document without a cache.
    std::string Uncached()
    {
        CReaderDoc reader(DocumentContext{folders, std::u16string(kUser), &desktop, nullptr, {}});
        return Loaded(reader);
    }
    std::string UncachedRefresh()
    {
        CReaderDoc reader(DocumentContext{folders, std::u16string(kUser), &desktop, nullptr, {}});
        reader.RefreshAccounts();
        return Summary(reader.Accounts());
    }

    static std::string Loaded(CReaderDoc& document)
    {
        AccountList list;
        document.Store().LoadAllAccounts(list);
        return Summary(list);
    }
};

class LoadCacheChangeTest : public LoadCacheTest, public testing::WithParamInterface<Change>
{};

// Each way a file can change under a cache: the next load in the same run and
// the first load of the next run give what reading every file gives.
TEST_P(LoadCacheChangeTest, NextLoadsSeeWhatTheFilesHold)
{
    auto running = CachedDocument();
    const std::string before = Loaded(*running);
    ASSERT_EQ(before, Uncached());
    ASSERT_TRUE(std::filesystem::exists(LoadCacheFile(cacheFolder, folders.data).Path()));

    GetParam().make(folders.data);

    const std::string expected = Uncached();
    EXPECT_EQ(Loaded(*running), expected);
    EXPECT_EQ(Loaded(*CachedDocument()), expected);
}

// A window that follows the folder looks after each notice: the look finds
// each change (and nothing when there is none), and the refresh that reads
// with it shows what reading every file shows.
TEST_P(LoadCacheChangeTest, LookFindsTheChangeAndItsRefreshShowsIt)
{
    auto window = CachedDocument();
    window->RefreshAccounts();
    ASSERT_FALSE(window->Store().ScanForChanges().has_value());

    GetParam().make(folders.data);

    std::optional<FolderScan> scan = window->Store().ScanForChanges();
    ASSERT_EQ(scan.has_value(), std::string_view(GetParam().what) != "Nothing");
    if (scan) {
        window->RefreshAccounts(std::move(*scan));
    }
    EXPECT_EQ(Summary(window->Accounts()), UncachedRefresh());
    EXPECT_FALSE(window->Store().ScanForChanges().has_value());
}

INSTANTIATE_TEST_SUITE_P(Changes, LoadCacheChangeTest, testing::ValuesIn(test::FileChanges()),
                         [](const testing::TestParamInfo<Change>& info) { return info.param.what; });

// A load into another list than the one shown (an import, the printing
// listing) may see a change the shown list has not: the next look finds the
// folder changed even so.
TEST_F(LoadCacheTest, LookAfterALoadIntoAnotherListStillFindsTheChange)
{
    auto window = CachedDocument();
    window->RefreshAccounts();
    RewriteInPlace(Target(), u"Bravo");
    static_cast<void>(Loaded(*window));
    EXPECT_TRUE(window->Store().ScanForChanges().has_value());
}

// The window's own save, read back by its refresh, is no change to look for.
TEST_F(LoadCacheTest, OwnSaveReadBackIsNoChange)
{
    auto window = CachedDocument(nullptr);
    window->RefreshAccounts();
    AccountRecord added = Account(u"Added");
    ASSERT_TRUE(window->Store().SaveAccount(added));
    window->RefreshAccounts();
    EXPECT_FALSE(window->Store().ScanForChanges().has_value());
}

// A write in the same tick of the file system's clock as the load before it
// leaves size and times as they were: the load must not have trusted them.
TEST_F(LoadCacheTest, FileChangedRightAfterItsLoadIsReadAgain)
{
    auto running = CachedDocument(nullptr);
    ASSERT_EQ(Loaded(*running), Uncached());
    RewriteInPlace(Target(), u"Bravo");
    const std::string expected = Uncached();
    ASSERT_NE(expected.find("Bravo"), std::string::npos);
    EXPECT_EQ(Loaded(*running), expected);
    EXPECT_EQ(Loaded(*CachedDocument(nullptr)), expected);
}

StoreKey NewKey()
{
    std::optional<SecretBuffer> dataKey = ProtectionKeyFile::NewDataKey();
    std::optional<StoreKey> key = StoreKey::Hold(std::move(*dataKey), StoreId{});
    EXPECT_TRUE(key.has_value());
    return std::move(*key);
}

// A cache on disk that says the target holds another account than it does is
// believed only when it is this folder's, whole, and sealed as the document
// expects: under its own key when it has one, not at all when it has none.
TEST_F(LoadCacheTest, StoredCacheIsTakenOnlyWhenItIsThisStoresOwn)
{
    const StoreKey documentKey = NewKey();
    const StoreKey otherKey = NewKey();
    const auto stamp = OpenFolder(folders.data).StampOf("target.dat");
    ASSERT_TRUE(stamp.has_value());
    // The forged account is as long as the real one: a cache whose bytes are
    // not as long as their stamp says is not taken at all.
    const auto forged = [&] {
        std::vector<CachedFile> files;
        files.push_back(CachedFile::Kept("target.dat", *stamp, WriteAccountFile(Account(u"Forgd"), kUser)));
        return LoadCache(std::move(files), {});
    };
    const LoadCacheFile own(cacheFolder, folders.data);
    const auto damage = [&](std::size_t keep, bool flip) {
        std::vector<std::uint8_t> bytes = ReadBytes(own.Path());
        if (flip) {
            bytes[bytes.size() / 2] ^= 0x01;
        }
        bytes.resize(std::min(bytes.size(), keep));
        WriteBytes(own.Path(), bytes);
    };
    struct Case
    {
        const char* what;
        const StoreKey* writtenWith;
        const StoreKey* readWith;
        std::function<void()> afterwards;
        bool believed;
    };
    const std::vector<Case> cases{
        {"as written", nullptr, nullptr, [] {}, true},
        {"sealed under the document's key", &documentKey, &documentKey, [] {}, true},
        {"one byte changed", nullptr, nullptr, [&] { damage(SIZE_MAX, true); }, false},
        {"one byte changed, sealed", &documentKey, &documentKey, [&] { damage(SIZE_MAX, true); }, false},
        {"cut short", nullptr, nullptr, [&] { damage(ReadBytes(own.Path()).size() - 1, false); }, false},
        {"sealed under another key", &otherKey, &documentKey, [] {}, false},
        {"sealed, read without a key", &documentKey, nullptr, [] {}, false},
        {"not sealed, read with a key", nullptr, &documentKey, [] {}, false},
        {"of another folder", nullptr, nullptr,
         [&] {
             const LoadCacheFile other(cacheFolder, temp.path() / "elsewhere");
             LoadCache cache = forged();
             ASSERT_TRUE(other.Write(cache, nullptr));
             std::filesystem::rename(other.Path(), own.Path());
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadCache cache = forged();
        ASSERT_TRUE(own.Write(cache, c.writtenWith));
        c.afterwards();
        auto reader = CachedDocument();
        if (c.readWith != nullptr) {
            reader->Store().UseStoreKey(c.readWith->Copy());
        }
        const std::string loaded = Loaded(*reader);
        EXPECT_EQ(loaded.find("Forgd") != std::string::npos, c.believed) << loaded;
        EXPECT_EQ(loaded.find("Alpha") != std::string::npos, !c.believed) << loaded;
    }
}

// The cache holds every account file's bytes: only its owner may read it.
TEST_F(LoadCacheTest, StoredCacheIsTheOwnersAlone)
{
    static_cast<void>(Loaded(*CachedDocument()));
    const std::filesystem::path file = LoadCacheFile(cacheFolder, folders.data).Path();
    struct stat info
    {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
}

// Without the key, a protected store's files could only be kept in a plain
// cache, outside the store's folder: nothing is kept.
TEST_F(LoadCacheTest, LockedProtectedStoreKeepsNoCache)
{
    auto document = CachedDocument();
    ASSERT_EQ(
        ProtectStore(document->Store(), *SecretBuffer::CopyOf(std::string_view("master")), KeyDerivationCost::Least()),
        ProtectionOutcome::Done);
    static_cast<void>(Loaded(*CachedDocument()));
    EXPECT_FALSE(std::filesystem::exists(LoadCacheFile(cacheFolder, folders.data).Path()));
}

// Protecting a store, changing its master password and taking its protection
// off each leave no cache that holds its files in their former form.
TEST_F(LoadCacheTest, ProtectionChangesForgetTheStoredCache)
{
    const auto password = [](std::string_view text) { return *SecretBuffer::CopyOf(text); };
    const LoadCacheFile file(cacheFolder, folders.data);
    auto document = CachedDocument();
    static_cast<void>(Loaded(*document));
    ASSERT_FALSE(file.Read(nullptr).Empty());
    ASSERT_EQ(ProtectStore(document->Store(), password("master"), KeyDerivationCost::Least()), ProtectionOutcome::Done);
    EXPECT_TRUE(file.Read(nullptr).Empty());

    const std::optional<StoreKey> first = document->Store().GetStoreKey()->Copy();
    static_cast<void>(Loaded(*document));
    ASSERT_FALSE(file.Read(&*first).Empty());
    ASSERT_EQ(ChangeMasterPassword(document->Store(), password("master"), password("other"), KeyDerivationCost::Least())
                  .outcome,
              ProtectionOutcome::Done);
    EXPECT_TRUE(file.Read(&*first).Empty());

    const std::optional<StoreKey> second = document->Store().GetStoreKey()->Copy();
    static_cast<void>(Loaded(*document));
    ASSERT_FALSE(file.Read(&*second).Empty());
    ASSERT_EQ(UnprotectStore(document->Store(), password("other")).outcome, ProtectionOutcome::Done);
    EXPECT_TRUE(file.Read(&*second).Empty());
}

} // namespace
} // namespace lk
