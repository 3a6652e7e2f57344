#include "core/document/AccountStore.h"

#include "core/document/ListedFile.h"
#include "core/document/ListingAhead.h"
#include "core/document/StoreProtection.h"
#include "core/platform/DirectoryListing.h"
#include "core/platform/OpenFolder.h"
#include "core/platform/PrivateFile.h"
#include "core/platform/PrivatePermissions.h"
#include "core/platform/WipeMemory.h"
#include "core/protect/ProtectionKeyFile.h"
#include "core/protect/StoredAccountFile.h"
#include "core/store/AccountCopies.h"
#include "core/store/AccountFile.h"
#include "core/store/AccountLine.h"
#include "core/store/ConflictCopyName.h"
#include "core/store/FileStem.h"
#include "core/store/NumberedName.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <future>
#include <iterator>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

namespace lk {

namespace {

// The lines of the legacy combined file: each runs up to and including its
// line feed, the last one to the end of the text.
std::vector<std::u16string_view> FirstLines(std::u16string_view text, std::uint32_t count)
{
    std::vector<std::u16string_view> lines;
    std::size_t position = 0;
    while (lines.size() < count && position < text.size()) {
        const std::size_t feed = text.find(u'\n', position);
        const std::size_t end = feed == std::u16string_view::npos ? text.size() : feed + 1;
        lines.push_back(text.substr(position, end - position));
        position = end;
    }
    return lines;
}

// A save under way in another instance is minutes younger than a temporary
// file this old, which only a save that a crash cut short leaves behind.
constexpr std::chrono::minutes kStaleTemporaryAge(10);

// Fewer files than this for each thread are read on one: starting another costs
// more than it saves.
constexpr std::size_t kFilesPerThread = 1024;
constexpr std::size_t kMostThreads = 4;

// How many threads look at `count` files: one for a small folder.
std::size_t SliceCount(std::size_t count)
{
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(count / kFilesPerThread, 1, std::min(cores, kMostThreads));
}

// Runs `work(t, begin, end)` for each slice t of `slices` of `count`
// files, the first on this thread and each other on one of its own (or on this
// one when no thread is to be had). Returns what each slice threw, if anything,
// once all are done.
std::vector<std::exception_ptr>
InSlices(std::size_t count, std::size_t slices,
         const std::function<void(std::size_t t, std::size_t begin, std::size_t end)>& work)
{
    std::vector<std::exception_ptr> failures(slices);
    const auto run = [&](std::size_t t) {
        try {
            work(t, count * t / slices, count * (t + 1) / slices);
        } catch (...) {
            failures[t] = std::current_exception();
        }
    };
    std::vector<std::jthread> helpers;
    helpers.reserve(slices);
    for (std::size_t t = 1; t < slices; ++t) {
        try {
            helpers.emplace_back(run, t);
        } catch (const std::system_error&) {
            run(t);
        }
    }
    run(0);
    return failures;
}

// The stored index as `file` holds it, read on a thread of its own, or on this
// one when no thread is to be had.
std::future<AccountIndex> ReadInParallel(const AccountIndexFile& file)
{
    try {
        return std::async(std::launch::async, [&file] { return file.Read(); });
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, [&file] { return file.Read(); });
    }
}

// The stamp of each of the files `names` of `folder`, looked at on several
// threads in a large folder; none for one that is no regular file.
std::vector<std::optional<FileStamp>> StampsOf(const OpenFolder& folder, const std::vector<std::string>& names)
{
    std::vector<std::optional<FileStamp>> stamps(names.size());
    const std::vector<std::exception_ptr> failures =
        InSlices(names.size(), SliceCount(names.size()), [&](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                stamps[i] = folder.StampOf(names[i]);
            }
        });
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
    return stamps;
}

// A load that read no more files than this again (or than one in this many)
// leaves the stored cache as it was, and so does a command the account index.
constexpr std::size_t kFewFilesRead = 64;
constexpr std::size_t kFewFilesReadPerFile = 64;

// How long the files read again must have been left alone before a command
// that orders keeps the index anew for the few changes they hold.
constexpr std::chrono::seconds kQuietBeforeKeepingIndex(10);

// How many files of `files` are few enough to be read again at each load.
std::size_t FewFilesOf(std::size_t files)
{
    return std::max(kFewFilesRead, files / kFewFilesReadPerFile);
}

// The account files of `folder` (the data folder `data`) in listing order; the
// temporary files of saves that a crash cut short, found by the same walk, go.
AccountFileListing ListAccountFilesRemovingTemporaries(const OpenFolder& folder, const std::filesystem::path& data)
{
    std::vector<std::string> dotNames;
    AccountFileListing listing{folder.DatFiles(&dotNames)};
    listing.keepable = folder.IsOpen() && !RemoveStaleTemporaryFilesAmong(data, dotNames, kStaleTemporaryAge);
    return listing;
}

// The account files of `folder`: as kept at the last listing in `listingFile`
// while the folder's stamp says that no name was added, removed or renamed
// since, else as `listFiles` lists them now, then kept when the folder's stamp
// is stable.
std::vector<std::string> ListOrKnowAccountFiles(const FolderListingFile& listingFile, const OpenFolder& folder,
                                                const std::function<std::chrono::system_clock::time_point()>& now,
                                                const std::function<AccountFileListing()>& listFiles)
{
    // The time is told before the folder is looked at: a change after the look
    // then falls in a later step of the file system's clock than a stable stamp.
    const std::int64_t recentFrom = RecentFrom(now());
    const std::optional<FileStamp> stamp = folder.Stamp();
    if (stamp) {
        if (std::optional<std::vector<std::string>> known = listingFile.Read(*stamp)) {
            return std::move(*known);
        }
    }
    AccountFileListing listing = listFiles();
    if (stamp && listing.keepable && stamp->StableBefore(recentFrom)) {
        static_cast<void>(listingFile.Write(*stamp, listing.names));
    }
    return std::move(listing.names);
}

// ListFromIndex's work, touching nothing but the files: the accounts of
// `folder` from the index in `files` and the files changed since, as
// `userName` reads them. `listFiles` lists the folder's account files while
// the index is read, unless the kept listing knows them, and `listed`, when
// given, hears of them before any is looked at; `now` tells the time.
std::optional<IndexedListing> ListFromIndexFile(const IndexCacheFiles& files, const OpenFolder& folder,
                                                std::u16string_view userName,
                                                const std::function<std::chrono::system_clock::time_point()>& now,
                                                const std::function<AccountFileListing()>& listFiles,
                                                const std::function<void(const std::vector<std::string>&)>& listed)
{
    // The index is read while the folder is listed and its files looked at:
    // neither needs the other.
    std::future<AccountIndex> reading = ReadInParallel(files.index);
    const std::vector<std::string> names = ListOrKnowAccountFiles(files.listing, folder, now, listFiles);
    if (listed) {
        listed(names);
    }
    // The files are looked at while the index is still being read (a folder
    // known from its last listing is known long before). Wasted only when the
    // index turns out not to be there, when the whole load that follows costs
    // far more.
    const std::int64_t recentFrom = RecentFrom(now());
    std::vector<std::optional<FileStamp>> stamps = StampsOf(folder, names);
    AccountIndex stored = reading.get();
    if (stored.empty()) {
        // One that is damaged or of another form goes, so that the refresh
        // instead keeps it anew, as it keeps one that is missing.
        std::error_code ignored;
        std::filesystem::remove(files.index.Path(), ignored);
        return std::nullopt;
    }
    std::optional<IndexedListing> listing =
        IndexedListing::Make(std::move(stored), folder, names, stamps, userName, recentFrom);
    // Until the index is kept anew, every command reads the files changed since
    // and takes the orders kept for accounts alike, or orders them itself:
    // cheaper than writing the index after each change while the changes are
    // few and recent. Only a file stable for a while can be kept; once every
    // change has been left alone for a while, the first command that orders
    // keeps it.
    if (listing && listing->StableReads() > FewFilesOf(names.size())) {
        static_cast<void>(files.index.Write(listing->Renewed(recentFrom)));
    } else if (listing) {
        const std::int64_t quietFrom =
            recentFrom - std::chrono::duration_cast<std::chrono::nanoseconds>(kQuietBeforeKeepingIndex).count();
        listing->KeepOrdersIn(files, recentFrom, quietFrom);
    }
    return listing;
}

// What every thread of a refresh reads with.
struct AccountReading
{
    const OpenFolder& folder;
    std::u16string_view userName;
    const StoreKey* key = nullptr;
    // Whether each slice also makes the ordering table of its records.
    bool withTable = false;
    // What the last load read: a file whose stamp is the stable one it was
    // read under is taken from here (each slice takes its own files' bytes).
    LoadCache& cache;
    // A file whose times are this recent or later is not stable.
    std::int64_t recentFrom = 0;
    // The stamps of a look at the folder just before, by place in the listing;
    // without one, each file is looked at as it is read.
    const std::vector<std::optional<FileStamp>>* stamps = nullptr;
};

// The accounts of one slice of the listing, in listing order, and the
// ordering table of them.
struct LoadedSlice
{
    std::vector<std::unique_ptr<AccountRecord>> records;
    // The protected files of the slice that did not open.
    std::vector<std::string> unopened;
    // The records read from a file other than their stem's account file, which
    // may be copies of another file's account; their places are the slice's.
    std::vector<StrayRecord> strays;
    // The place in the slice's names of the file each record was read from: a
    // copy's account is found by its file's name, without a look at the others.
    std::vector<std::uint32_t> recordNames;
    OrderingTable table;
    // Every file of the slice that was read or taken from the cache, for the next load.
    std::vector<CachedFile> files;
    // How many of them were read from the folder under a stable stamp.
    std::size_t stableReads = 0;
    // Where the slice's next lookup in the cache begins.
    std::size_t nextCached = 0;
    bool noShortFile = true;
    // A protected account file was met that no key read.
    bool protectedUnread = false;
};

// The file `name` as it is now: its bytes from the cache when its stamp proves
// them unchanged, else read from the folder into `read` (a file read under a
// stable stamp keeps them, and `read` is left empty); marked unread when it is
// no small regular file of that very name.
CachedFile CurrentFile(const AccountReading& reading, const std::string& name, std::size_t place, LoadedSlice& slice,
                       std::vector<std::uint8_t>& read)
{
    // The file's stamp as the look before the load found it, else as it is now;
    // looked up once, and only when needed.
    std::optional<std::optional<FileStamp>> looked;
    const auto stamp = [&]() -> const std::optional<FileStamp>& {
        if (!looked) {
            looked = reading.stamps != nullptr ? (*reading.stamps)[place] : reading.folder.StampOf(name);
        }
        return *looked;
    };
    // A file the cache does not know is read at once: its stamp comes with the read.
    if (CachedFile* cached = reading.cache.Find(name, slice.nextCached)) {
        if (stamp() && LoadCache::Unchanged(*cached, *stamp())) {
            return CachedFile::Taken(*cached);
        }
    }
    FileStamp readStamp;
    if (!reading.folder.ReadRegularFile(name, kMaxAccountFileBytes, read, &readStamp)) {
        return CachedFile::Unread(name, stamp().value_or(FileStamp{}));
    }
    if (!readStamp.StableBefore(reading.recentFrom)) {
        return CachedFile::Unstable(name, readStamp, read);
    }
    // Only a file read under a stable stamp makes the stored cache worth writing anew.
    ++slice.stableReads;
    return CachedFile::Kept(name, readStamp, std::exchange(read, {}));
}

// Loads the files of the listing `names` from `begin` to `end`.
void LoadSlice(const AccountReading& reading, std::span<const std::string> allNames, std::size_t begin, std::size_t end,
               LoadedSlice& slice)
{
    const std::span<const std::string> names = allNames.subspan(begin, end - begin);
    // One buffer for the bytes of a file read under a stamp too recent to keep
    // them, and one for the text, from file to file.
    std::vector<std::uint8_t> read;
    AccountFileContent content;
    if (reading.withTable) {
        slice.table.Reserve(names.size());
    }
    slice.files.reserve(names.size());
    for (const std::string& name : names) {
        // Anything but a small regular file of that very name is skipped unread.
        slice.files.push_back(CurrentFile(reading, name, begin + (&name - names.data()), slice, read));
        const CachedFile& file = slice.files.back();
        if (file.unread) {
            continue;
        }
        const std::span<const std::uint8_t> bytes = file.stable ? file.bytes : read;
        auto record = std::make_unique<AccountRecord>();
        bool stray = false;
        switch (ReadListedFile(bytes, reading.userName, reading.key, name, content, *record, stray)) {
        case ListedFileYield::Account:
            break;
        case ListedFileYield::Nothing:
            continue;
        case ListedFileYield::Unopened:
            slice.protectedUnread = slice.protectedUnread || reading.key == nullptr;
            slice.unopened.push_back(name);
            continue;
        case ListedFileYield::Short:
            slice.noShortFile = false;
            continue;
        }
        if (stray) {
            slice.strays.push_back(StrayRecord{slice.records.size(), name});
        }
        slice.records.push_back(std::move(record));
        slice.recordNames.push_back(static_cast<std::uint32_t>(&name - names.data()));
        if (reading.withTable) {
            slice.table.Add(*slice.records.back());
        }
    }
    // Both held the last files' passwords.
    WipeWhole(read);
    WipeWhole(content.text);
}

// A file the batch could not write, written on its own to learn why.
FileResult WriteAlone(const BatchedFile& file)
{
    // The batch tells only that a file failed; written alone, it tells why.
    // Most often it fails again (a full disk), and sometimes the moment has passed.
    if (file.replace) {
        return FileResultOf(FileAction::Write, file.target, ReplaceFileAtomically(file.target, file.bytes).cause);
    }
    errno = 0;
    switch (CreateFileExclusively(file.target, file.bytes)) {
    case CreateOutcome::Created:
        return {};
    case CreateOutcome::NameTaken:
        return FileResultOf(FileAction::Write, file.target, std::make_error_code(std::errc::file_exists));
    case CreateOutcome::Failed:
        break;
    }
    return FileResultOf(FileAction::Write, file.target,
                        std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
}

// The result of writing the account file of `record`, which failed with
// `cause` when there is one: the file of its stem, or the data folder itself
// for an account that has no usable stem yet.
FileResult AccountWriteResult(const std::filesystem::path& dataFolder, const AccountRecord& record,
                              std::error_code cause)
{
    const std::string_view stem = record.FileStem.view();
    return FileResultOf(FileAction::Write, IsUsableStem(stem) ? AccountFilePath(dataFolder, stem) : dataFolder, cause);
}

} // namespace

AccountStore::AccountStore(StoreContext context)
    : m_context(std::move(context)), m_listFromIndexNext(m_context.firstListFromIndex)
{
    if (!m_context.loadCacheFolder.empty()) {
        m_loadCacheFile.emplace(m_context.loadCacheFolder, m_context.folders.data);
        m_indexCacheFiles.emplace(m_context.loadCacheFolder, m_context.folders.data);
    }
}

AccountStore::~AccountStore() = default;

std::optional<FileFailure> AccountStore::CreateFolders() const
{
    // At a first start even the folders above the product folder may be missing.
    std::optional<FileFailure> failure = CreatePrivateFolders(m_context.folders.product);
    if (!failure) {
        failure = CreatePrivateFolders(m_context.folders.data);
    }
    return failure;
}

std::filesystem::path AccountStore::CombinedFilePath() const
{
    return m_context.folders.data / kCombinedFileName;
}

void AccountStore::RemoveLeftTemporaries()
{
    if (m_temporariesUnchecked) {
        RemoveStaleTemporaryFiles(m_context.folders.data, kStaleTemporaryAge);
        m_temporariesUnchecked = false;
    }
}

bool AccountStore::LoadAllAccounts(AccountList& list)
{
    return LoadAllAccounts(list, nullptr, nullptr, std::nullopt);
}

bool AccountStore::LoadAllAccounts(AccountList& list, OrderingTable* table, const ListedFilesListener& listed,
                                   std::optional<FolderScan> scan)
{
    const bool wasEmpty = list.GetCount() == 0;
    // The moment comes before the folder is looked at: a file changed after it
    // has times at least this recent, whatever the clocks.
    const std::int64_t recentFrom = scan ? scan->recentFrom : RecentFrom(Now());
    TakeStoredLoadCache();
    const OpenFolder folder(m_context.folders.data);
    const std::vector<std::string> names = scan ? std::move(scan->names) : ListAccountFiles(folder).names;
    // The list's own load: a window watches the files before any is read.
    if (listed) {
        listed(names);
    }
    // A large store is read and decoded on several threads, each a slice of
    // the listing; the slices are joined in listing order, so the list is the
    // one a single thread would make.
    const std::size_t threads = SliceCount(names.size());
    std::vector<LoadedSlice> slices(threads);
    const AccountReading reading{folder,
                                 m_context.userName,
                                 GetStoreKey(),
                                 table != nullptr,
                                 m_loadCache,
                                 recentFrom,
                                 scan ? &scan->stamps : nullptr};
    const std::vector<std::exception_ptr> failures =
        InSlices(names.size(), threads, [&](std::size_t t, std::size_t begin, std::size_t end) {
            LoadSlice(reading, names, begin, end, slices[t]);
        });
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            // Some slices took their files out of the cache.
            m_loadCache = LoadCache();
            m_cacheIsOfTheList = false;
            std::rethrow_exception(failure);
        }
    }
    bool noShortFile = true;
    bool protectedUnread = false;
    m_unopenedFiles.clear();
    for (LoadedSlice& slice : slices) {
        noShortFile = noShortFile && slice.noShortFile;
        m_unopenedFiles.insert(m_unopenedFiles.end(), slice.unopened.begin(), slice.unopened.end());
        protectedUnread = protectedUnread || slice.protectedUnread;
    }
    if (reading.key == nullptr && folder.IsOpen()) {
        m_protectedFilesUnread = protectedUnread;
    }
    std::vector<CachedFile> files;
    std::size_t stableReads = 0;
    files.reserve(names.size());
    for (LoadedSlice& slice : slices) {
        std::move(slice.files.begin(), slice.files.end(), std::back_inserter(files));
        stableReads += slice.stableReads;
    }
    const bool cacheKept = KeepLoadCache(std::move(files), stableReads);
    m_cacheIsOfTheList = &list == &m_accountList;
    // A protected store that is locked opens none of its files, and none of them
    // is amiss for that.
    if (!m_unopenedFiles.empty() && m_storeKey == std::nullopt && IsProtectedStore()) {
        m_unopenedFiles.clear();
    }
    // Copies are told apart once every slice is read: the account file a
    // copy names may lie in another slice.
    std::vector<std::unique_ptr<AccountRecord>> records;
    std::vector<StrayRecord> strays;
    std::vector<std::uint32_t> recordNames;
    const bool anyStray =
        std::any_of(slices.begin(), slices.end(), [](const LoadedSlice& s) { return !s.strays.empty(); });
    for (std::size_t t = 0; t < threads; ++t) {
        LoadedSlice& slice = slices[t];
        for (StrayRecord& stray : slice.strays) {
            stray.index += records.size();
            strays.push_back(std::move(stray));
        }
        if (anyStray) {
            const auto firstName = static_cast<std::uint32_t>(names.size() * t / threads);
            for (const std::uint32_t local : slice.recordNames) {
                recordNames.push_back(firstName + local);
            }
        }
        if (records.empty()) {
            records = std::move(slice.records);
        } else {
            std::move(slice.records.begin(), slice.records.end(), std::back_inserter(records));
        }
        if (table != nullptr) {
            table->Join(std::move(slice.table));
        }
    }
    // The index stands for loads that set no copies apart and met no file they could not open.
    if (!anyStray && m_unopenedFiles.empty()) {
        KeepAccountIndex(records, cacheKept);
    }
    CopiesSetApart apart = SetCopiesApart(records, strays, [&](std::string_view stem) -> std::optional<std::size_t> {
        const std::string fileName = AccountFileName(stem);
        const auto name = std::lower_bound(names.begin(), names.end(), fileName, ListingOrderLess);
        if (name == names.end() || *name != fileName) {
            return std::nullopt;
        }
        const auto place = static_cast<std::uint32_t>(name - names.begin());
        const auto record = std::lower_bound(recordNames.begin(), recordNames.end(), place);
        if (record == recordNames.end() || *record != place) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(record - recordNames.begin());
    });
    m_copies = std::move(apart.copies);
    std::vector<std::size_t> dropped;
    bool allAdded = true;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i] == nullptr) {
            dropped.push_back(i);
        } else {
            allAdded = list.Add(std::move(records[i])) && allAdded;
        }
    }
    // The slices' tables stand for the list only when it holds just what
    // they read; copies taken out and counts merged are mended in place.
    if (table != nullptr && (!wasEmpty || !allAdded)) {
        *table = OrderingTable(list);
    } else if (table != nullptr) {
        table->Mend(dropped, apart.changedAccounts);
    }
    return noShortFile;
}

AccountFileListing AccountStore::ListAccountFiles(const OpenFolder& folder)
{
    if (!m_temporariesUnchecked) {
        return {folder.DatFiles()};
    }
    m_temporariesUnchecked = !folder.IsOpen();
    return ListAccountFilesRemovingTemporaries(folder, m_context.folders.data);
}

std::chrono::system_clock::time_point AccountStore::Now() const
{
    return m_context.clock ? m_context.clock() : std::chrono::system_clock::now();
}

void AccountStore::TakeStoredLoadCache()
{
    if (m_storedLoadCacheTaken || !m_loadCacheFile) {
        return;
    }
    m_storedLoadCacheTaken = true;
    m_loadCache = m_loadCacheFile->Read(GetStoreKey());
}

bool AccountStore::KeepLoadCache(std::vector<CachedFile> files, std::size_t stableReads)
{
    // The files taken from the stored cache keep their bytes in it.
    const bool anyStored = std::any_of(files.begin(), files.end(), [](const CachedFile& file) {
        return !file.bytes.empty() && file.own.Bytes().empty();
    });
    m_loadCache = LoadCache(std::move(files),
                            anyStored ? m_loadCache.Stored() : std::vector<std::shared_ptr<const WipedBytes>>{});
    // A few files read again at each load cost less than writing the whole
    // cache after every change: it is kept for the next run once more changed.
    const std::size_t fewFiles = FewFilesOf(m_loadCache.Files().size());
    // A protected store read without its key keeps nothing: the cache could only
    // be plain, and would name the store's files outside its folder.
    return m_loadCacheFile && stableReads > fewFiles && (m_storeKey || !IsProtectedStore()) &&
           m_loadCacheFile->Write(m_loadCache, GetStoreKey());
}

void AccountStore::KeepAccountIndex(const std::vector<std::unique_ptr<AccountRecord>>& records, bool cacheKept)
{
    // The index holds the accounts' names and addresses in plain text: a
    // protected store keeps none.
    if (!m_indexCacheFiles || m_storeKey || IsProtectedStore()) {
        return;
    }
    std::error_code error;
    if (!cacheKept && std::filesystem::exists(m_indexCacheFiles->index.Path(), error)) {
        return;
    }
    AccountIndex index;
    index.Reserve(m_loadCache.Files().size());
    auto record = records.begin();
    for (const CachedFile& file : m_loadCache.Files()) {
        const bool holdsRecord = record != records.end() && (*record)->LoadedFrom == file.name;
        // Only a stable stamp proves a file unchanged later.
        if (file.stable && !file.unread) {
            if (holdsRecord) {
                index.AddAccount(file.name, file.stamp, **record);
            } else {
                index.AddFile(file.name, file.stamp);
            }
        }
        if (holdsRecord) {
            ++record;
        }
    }
    AddOrders(index);
    static_cast<void>(m_indexCacheFiles->index.Write(index));
}

WriteResult AccountStore::ReplaceDataFile(const std::string& name, std::span<const std::uint8_t> bytes)
{
    m_filesChanged.push_back(name);
    return ReplaceFileAtomically(m_context.folders.data / name, bytes);
}

FileResult AccountStore::RemoveDataFile(const std::string& name)
{
    m_filesChanged.push_back(name);
    return RemoveRegularFile(m_context.folders.data / name);
}

void AccountStore::ForgetChangedFilesInCache() noexcept
{
    const std::vector<std::string> changed = std::exchange(m_filesChanged, {});
    if (changed.empty() || !m_loadCacheFile) {
        return;
    }
    try {
        if (m_loadCacheFile->Forget(changed, GetStoreKey())) {
            return;
        }
    } catch (const std::exception&) {
        // Out of memory: the cache goes, as one that could not be rewritten.
    }
    std::error_code ignored;
    std::filesystem::remove(m_loadCacheFile->Path(), ignored);
}

void AccountStore::ForgetStoredLoadCache()
{
    if (m_loadCacheFile) {
        std::error_code ignored;
        std::filesystem::remove(m_loadCacheFile->Path(), ignored);
    }
    if (m_indexCacheFiles) {
        m_indexCacheFiles->RemoveAll();
    }
}

bool AccountStore::IsProtectedStore() const
{
    return ProtectionKeyFile::ExistsIn(m_context.folders.data);
}

bool AccountStore::KeyFileMissing() const
{
    return !m_storeKey && m_protectedFilesUnread.value_or(false) && !IsProtectedStore();
}

WriteRefusal AccountStore::CheckProtection()
{
    const std::filesystem::path& data = m_context.folders.data;
    if (!m_storeKey) {
        // Protected meanwhile, or locked: a scrambled file would give away what
        // the protection hides.
        if (ProtectionKeyFile::ExistsIn(data)) {
            return WriteRefusal::ProtectionChanged;
        }
        if (!m_protectedFilesUnread) {
            m_protectedFilesUnread = HoldsProtectedAccountFiles(data);
        }
        return *m_protectedFilesUnread ? WriteRefusal::KeyFileMissing : WriteRefusal::None;
    }
    // Only the key file that the document's key came from, or one that still
    // holds that key (a change of master password under way), is the store's.
    const auto bytes = ProtectionKeyFile::ReadFrom(ProtectionKeyFile::PathIn(data));
    const auto file = bytes ? ProtectionKeyFile::Parse(*bytes) : std::nullopt;
    if (!file || file->Id() != m_storeKey->Id() || file->KeyId() != m_storeKey->KeyId()) {
        return WriteRefusal::ProtectionChanged;
    }
    return WriteRefusal::None;
}

StoreWrite AccountStore::WriteUnderCurrentKey(const std::function<StoreWrite()>& write)
{
    for (bool renewed = false;; renewed = true) {
        {
            const StoreLock lock = LockStore();
            m_writeRefusal = CheckProtection();
            if (m_writeRefusal == WriteRefusal::None) {
                MergeSameCopies();
                return write();
            }
            // No question is asked with the store locked; nor when an outer
            // operation (an import) holds the lock, which must not be let go midway.
            if (renewed || m_writeRefusal != WriteRefusal::ProtectionChanged || !lock.Outermost() || !m_keyRenewal) {
                break;
            }
        }
        if (!m_keyRenewal(*this)) {
            break;
        }
    }
    return {m_writeRefusal == WriteRefusal::KeyFileMissing ? StoreRefusal::KeyFileMissing
                                                           : StoreRefusal::ProtectionChanged};
}

StoreWrite AccountStore::SaveAccount(AccountRecord& record)
{
    return SaveAccountAs(record, StoredForm::AsTheStoreWrites);
}

StoreWrite AccountStore::SaveAccountAs(AccountRecord& record, StoredForm form)
{
    if (!ReadWhole(record)) {
        return {StoreRefusal::ChangedMeanwhile};
    }
    return WriteUnderCurrentKey([&] { return WriteAccount(record, form); });
}

StoreWrite AccountStore::WriteAccount(AccountRecord& record, StoredForm form)
{
    // Only part of the account is known: written, the rest would be lost.
    if (record.ListedOnly) {
        return {StoreRefusal::ChangedMeanwhile};
    }
    StoreWrite saved;
    if (IsUsableStem(record.FileStem.view())) {
        const auto bytes =
            WriteStoredAccountFile(record, m_context.userName, GetStoreKey(), record.FileStem.view(), form);
        saved = !bytes ? StoreWrite{StoreRefusal::NotEncrypted}
                       : StoreWrite{ReplaceDataFile(AccountFileName(record.FileStem.view()), *bytes).cause};
    } else {
        saved = SaveUnderNewStem(record, form);
    }
    if (saved && form == StoredForm::AsTheStoreWrites) {
        // Written with the store's key: the account is protected from now on.
        record.NotProtected = false;
    }
    return saved;
}

StoreWrite AccountStore::SaveUnderNewStem(AccountRecord& record, StoredForm form)
{
    // A new account never replaces a file: another process (one that does not
    // take the lock, say) may have saved under the same stem a moment ago. The
    // stem is part of the file's text, so each try writes the file afresh.
    constexpr int kTries = 1000;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        record.FileStem = NewFileStem(m_context.folders.data);
        const auto bytes =
            WriteStoredAccountFile(record, m_context.userName, GetStoreKey(), record.FileStem.view(), form);
        if (!bytes) {
            return {StoreRefusal::NotEncrypted};
        }
        switch (CreateFileExclusively(AccountFilePath(m_context.folders.data, record.FileStem.view()), *bytes)) {
        case CreateOutcome::Created:
            return {};
        case CreateOutcome::Failed:
            return {std::error_code(errno != 0 ? errno : EIO, std::generic_category())};
        case CreateOutcome::NameTaken:
            break;
        }
    }
    return {std::make_error_code(std::errc::file_exists)};
}

std::vector<FileResult> AccountStore::SaveAccounts(std::span<AccountRecord* const> records)
{
    return SaveBatch(records, [](std::string_view) { return true; });
}

std::vector<FileResult> AccountStore::SaveAccounts(std::span<AccountRecord* const> records,
                                                   const std::set<std::string, std::less<>>& replaceable)
{
    return SaveBatch(records, [&replaceable](std::string_view stem) { return replaceable.contains(stem); });
}

std::vector<FileResult> AccountStore::SaveBatch(std::span<AccountRecord* const> records,
                                                const std::function<bool(std::string_view stem)>& mayReplace)
{
    const std::filesystem::path& data = m_context.folders.data;
    std::vector<FileResult> saved;
    saved.reserve(records.size());
    const StoreLock lock = LockStore();
    // As SaveAccount, once for the whole batch; it runs within an operation
    // that holds the lock (an import, the legacy conversion), so no key is renewed here.
    m_writeRefusal = CheckProtection();
    if (m_writeRefusal != WriteRefusal::None) {
        const std::error_code refusal =
            make_error_code(m_writeRefusal == WriteRefusal::KeyFileMissing ? StoreRefusal::KeyFileMissing
                                                                           : StoreRefusal::ProtectionChanged);
        for (AccountRecord* record : records) {
            saved.push_back(AccountWriteResult(data, *record, refusal));
        }
        return saved;
    }
    // Until its file is in place, each account counts as refused: one that is
    // only partly known, or that could not be encrypted, is never written.
    for (AccountRecord* record : records) {
        saved.push_back(AccountWriteResult(
            data, *record,
            make_error_code(record->ListedOnly ? StoreRefusal::ChangedMeanwhile : StoreRefusal::NotEncrypted)));
    }
    MergeSameCopies();
    std::vector<BatchedFile> files;
    std::vector<std::size_t> batched; // the place in `records` of each of `files`
    files.reserve(records.size());
    batched.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        AccountRecord& record = *records[i];
        if (record.ListedOnly) {
            continue;
        }
        const bool usable = IsUsableStem(record.FileStem.view());
        if (!usable) {
            record.FileStem = NewFileStem(m_context.folders.data);
        }
        const bool replace = usable && mayReplace(record.FileStem.view());
        auto bytes = WriteStoredAccountFile(record, m_context.userName, GetStoreKey(), record.FileStem.view());
        if (!bytes) {
            continue;
        }
        files.push_back(
            BatchedFile{AccountFilePath(m_context.folders.data, record.FileStem.view()), std::move(*bytes), replace});
        batched.push_back(i);
    }
    for (const BatchedFile& file : files) {
        if (file.replace) {
            m_filesChanged.push_back(file.target.filename().string());
        }
    }
    const std::vector<CreateOutcome> outcomes = WriteFilesTogether(m_context.folders.data, files);
    for (std::size_t i = 0; i < batched.size(); ++i) {
        AccountRecord& record = *records[batched[i]];
        switch (outcomes[i]) {
        case CreateOutcome::Created:
            saved[batched[i]] = {};
            break;
        case CreateOutcome::NameTaken:
            // The name is taken (by another process meanwhile, or by a file
            // that may not be written over): this one alone tries the next.
            saved[batched[i]] = AccountWriteResult(data, record, SaveUnderNewStem(record).cause);
            break;
        case CreateOutcome::Failed:
            saved[batched[i]] = WriteAlone(files[i]);
            break;
        }
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (saved[i]) {
            records[i]->NotProtected = false;
        }
    }
    return saved;
}

StoreWrite AccountStore::SaveAccountKeepingUses(AccountRecord& record, std::uint32_t usesAdded)
{
    return SaveKeepingUses(record, usesAdded, StoredForm::AsTheStoreWrites);
}

StoreWrite AccountStore::SaveLoginUse(AccountRecord& record)
{
    // A Login is no word from the user that an account not protected is theirs:
    // it is written back as it was found, with its use counted.
    return SaveKeepingUses(record, 1, record.NotProtected ? StoredForm::Scrambled : StoredForm::AsTheStoreWrites);
}

StoreWrite AccountStore::SaveKeepingUses(AccountRecord& record, std::uint32_t usesAdded, StoredForm form)
{
    if (!ReadWhole(record)) {
        return {StoreRefusal::ChangedMeanwhile};
    }
    // The file is read with the key the write uses, after any renewal.
    return WriteUnderCurrentKey([&]() -> StoreWrite {
        std::optional<AccountRecord> stored;
        if (IsUsableStem(record.FileStem.view())) {
            stored = ReadStoredAccount(record.FileStem.view());
        }
        // A file that is not protected is written back only over itself: once it
        // has been taken in meanwhile (or is gone), the account as read here must
        // not come back scrambled over it, nor be encrypted by a Login.
        if (form == StoredForm::Scrambled && !(stored && stored->NotProtected)) {
            return {StoreRefusal::ChangedMeanwhile};
        }
        // A count is taken only from a file in the form the account was read in: a
        // scrambled file put in place of a protected one says nothing to be trusted.
        if (stored && stored->NotProtected == record.NotProtected) {
            // Wraps as the count itself does; a wrapped sum is no higher count.
            const std::uint32_t counted = stored->UseCount + usesAdded;
            if (counted > record.UseCount) {
                record.UseCount = counted;
            }
        }
        return WriteAccount(record, form);
    });
}

std::optional<AccountRecord> AccountStore::ReadStoredAccount(std::string_view stem) const
{
    return ReadAccountFileNamed(AccountFileName(stem));
}

std::optional<AccountRecord> AccountStore::ReadAccountFileNamed(std::string_view fileName) const
{
    const auto bytes = ReadRegularFile(m_context.folders.data / fileName, kMaxAccountFileBytes, LinkRule::Refuse);
    if (!bytes) {
        return std::nullopt;
    }
    const AccountFileContent content = ReadStoredAccountFile(*bytes, m_context.userName, GetStoreKey(), fileName);
    AccountRecord stored;
    if (content.outcome != AccountFileOutcome::Text || !ParseAccountLine(content.text, stored)) {
        return std::nullopt;
    }
    if (stored.FileStem.empty()) {
        stored.FileStem = StemFromFileName(fileName);
    }
    stored.NotProtected = GetStoreKey() != nullptr && !content.protectedFormat;
    stored.LoadedFrom = fileName;
    return stored;
}

std::optional<AccountRecord> AccountStore::ReadListedAccount(std::string_view fileName) const
{
    std::optional<AccountRecord> read = ReadAccountFileNamed(fileName);
    std::error_code error;
    if (!read && !std::filesystem::exists(m_context.folders.data / fileName, error) && !error) {
        WaitOutSyncGap();
        read = ReadAccountFileNamed(fileName);
    }
    return read;
}

void AccountStore::WaitOutSyncGap() const
{
    if (m_syncGapWait) {
        m_syncGapWait();
    } else {
        std::this_thread::sleep_for(kSyncGapWait);
    }
}

bool AccountStore::ReloadAccount(AccountRecord& record)
{
    if (record.ListedOnly) {
        static_cast<void>(ReadWhole(record));
        return true;
    }
    if (!IsUsableStem(record.FileStem.view())) {
        return true;
    }
    const auto bytes = ReadRegularFile(AccountFilePath(m_context.folders.data, record.FileStem.view()),
                                       kMaxAccountFileBytes, LinkRule::Refuse);
    if (!bytes) {
        return true;
    }
    const AccountFileContent content =
        ReadStoredAccountFile(*bytes, m_context.userName, GetStoreKey(), AccountFileName(record.FileStem.view()));
    if (content.outcome == AccountFileOutcome::Short) {
        return false;
    }
    if (content.outcome != AccountFileOutcome::Text) {
        return true;
    }
    // Only a line that parses whole replaces the record: a half-read line would
    // leave a mix that the next save writes out.
    AccountRecord reloaded = record;
    if (ParseAccountLine(content.text, reloaded)) {
        if (reloaded.FileStem.empty()) {
            reloaded.FileStem = record.FileStem;
        }
        reloaded.NotProtected = GetStoreKey() != nullptr && !content.protectedFormat;
        record = reloaded;
    }
    return true;
}

AccountDeletion AccountStore::DeleteAccount(AccountRecord& record)
{
    AccountDeletion deletion;
    if (!ReadWhole(record) || !IsUsableStem(record.FileStem.view())) {
        return deletion;
    }
    // A file that stays (no right to the folder, say) is reported: the account
    // has not been deleted, and the refresh that follows shows it again. Only a
    // regular file is an account's: a folder or anything else of that name stays.
    // Its copies go first: one left behind would bring the account back.
    const std::string stem = record.FileStem.str();
    {
        const StoreLock lock = LockStore();
        // A copy that changed since the load is a version the user has not
        // seen: it stays, and becomes the account at the next load.
        std::erase_if(m_copies, [&](const AccountCopy& copy) {
            if (copy.stem != stem || IsAsLoaded(copy)) {
                return false;
            }
            deletion.copiesChanged.push_back(copy.fileName);
            return true;
        });
        deletion.filesLeft = RemoveCopiesOf(stem, deletion.firstFailure);
        for (const std::string& file : OwnFilesOf(record)) {
            if (FileResult removed = RemoveDataFile(file); !removed) {
                deletion.filesLeft.push_back(file);
                if (!deletion.firstFailure) {
                    deletion.firstFailure = std::move(removed.failure);
                }
            }
        }
        if (CheckProtection() == WriteRefusal::None) {
            MergeSameCopies();
        }
    }
    if (!deletion.filesLeft.empty() || !deletion.copiesChanged.empty()) {
        return deletion;
    }
    if (const std::ptrdiff_t index = m_accountList.IndexOf(&record); index >= 0) {
        m_accountList.RemoveAt(index);
    }
    deletion.deleted = true;
    return deletion;
}

std::vector<std::string> AccountStore::OwnFilesOf(const AccountRecord& record)
{
    const std::string accountFile = AccountFileName(record.FileStem.view());
    std::vector<std::string> files;
    if (!record.LoadedFrom.empty()) {
        files.push_back(record.LoadedFrom);
    }
    // The stem's account file is the account's too (a save writes there), unless
    // the stem was only taken from the name of the file the record was read
    // from: "my.bank.dat" without a stem of its own says nothing of "my.dat".
    const bool stemFromOwnName = StemFromFileName(record.LoadedFrom) == record.FileStem.view();
    if (record.LoadedFrom.empty() || (record.LoadedFrom != accountFile && !stemFromOwnName)) {
        files.push_back(accountFile);
    }
    return files;
}

void AccountStore::MergeSameCopies()
{
    std::erase_if(m_copies, [this](const AccountCopy& copy) {
        if (!copy.sameAccount) {
            return false;
        }
        // Both files are read again under the lock: a sync tool may have
        // changed either since the load, and only what is on disk now merges.
        std::optional<AccountRecord> account = ReadStoredAccount(copy.stem);
        const std::optional<AccountRecord> version = ReadAccountFileNamed(copy.fileName);
        if (!account || !version || account->FileStem.view() != copy.stem || version->FileStem.view() != copy.stem ||
            !IsMergeableCopy(*account, *version)) {
            // No longer a copy to merge: the next load tells what it is now.
            return true;
        }
        // The account's file takes the higher count before the copy goes, so a
        // crash between the two leaves a copy that merges again, nothing lost.
        if (version->UseCount > account->UseCount) {
            account->UseCount = version->UseCount;
            const StoredForm form = account->NotProtected ? StoredForm::Scrambled : StoredForm::AsTheStoreWrites;
            const auto bytes = WriteStoredAccountFile(*account, m_context.userName, GetStoreKey(), copy.stem, form);
            if (!bytes || !ReplaceDataFile(AccountFileName(copy.stem), *bytes)) {
                return false;
            }
        }
        return static_cast<bool>(RemoveDataFile(copy.fileName));
    });
}

std::vector<std::string> AccountStore::RemoveCopiesOf(std::string_view stem, std::optional<FileFailure>& firstFailure)
{
    std::vector<std::string> left;
    std::erase_if(m_copies, [&](const AccountCopy& copy) {
        if (copy.stem != stem) {
            return false;
        }
        FileResult removed = RemoveDataFile(copy.fileName);
        if (removed) {
            return true;
        }
        left.push_back(copy.fileName);
        if (!firstFailure) {
            firstFailure = std::move(removed.failure);
        }
        return false;
    });
    return left;
}

bool AccountStore::IsAsLoaded(const AccountCopy& copy) const
{
    // What is gone needs no removal; what is no regular file any more is never
    // removed, and the delete names it.
    std::error_code error;
    if (!std::filesystem::is_regular_file(
            std::filesystem::symlink_status(m_context.folders.data / copy.fileName, error))) {
        return true;
    }
    const std::optional<AccountRecord> now = ReadAccountFileNamed(copy.fileName);
    return now && now->FileStem.view() == copy.stem && IsMergeableCopy(copy.version, *now);
}

std::vector<std::string> AccountStore::VersionsChangedSince(const AccountConflict& shown, bool countsNotProtected,
                                                            std::uint32_t& mostUses) const
{
    std::vector<std::string> changed;
    const std::string accountFile = AccountFileName(shown.stem);
    const auto isCopyOf = [&](const std::string& fileName) {
        return std::any_of(m_copies.begin(), m_copies.end(), [&](const AccountCopy& copy) {
            return copy.stem == shown.stem && copy.fileName == fileName;
        });
    };
    mostUses = 0;
    for (const AccountVersion& version : shown.versions) {
        const std::optional<AccountRecord> now = ReadAccountFileNamed(version.fileName);
        // A count grows with every Login on any machine: it alone changes nothing
        // the user chose between.
        if (!now || now->FileStem.view() != shown.stem || !IsMergeableCopy(version.record, *now) ||
            (version.fileName != accountFile && !isCopyOf(version.fileName))) {
            changed.push_back(version.fileName);
            continue;
        }
        if (now->NotProtected == countsNotProtected) {
            mostUses = std::max(mostUses, now->UseCount);
        }
    }
    for (const AccountCopy& copy : m_copies) {
        if (copy.stem == shown.stem && !copy.sameAccount &&
            std::none_of(shown.versions.begin(), shown.versions.end(),
                         [&](const AccountVersion& version) { return version.fileName == copy.fileName; })) {
            changed.push_back(copy.fileName);
        }
    }
    return changed;
}

bool AccountStore::HasConflict(std::string_view stem) const
{
    return std::any_of(m_copies.begin(), m_copies.end(),
                       [stem](const AccountCopy& copy) { return copy.stem == stem && !copy.sameAccount; });
}

void AccountStore::MarkResolved(std::string_view stem)
{
    if (HasConflict(stem)) {
        return;
    }
    for (const auto& record : m_accountList) {
        if (record->FileStem.view() == stem) {
            record->InConflict = false;
        }
    }
}

std::vector<AccountConflict> AccountStore::Conflicts() const
{
    std::vector<AccountConflict> conflicts;
    for (const AccountCopy& copy : m_copies) {
        if (copy.sameAccount) {
            continue;
        }
        auto conflict = std::find_if(conflicts.begin(), conflicts.end(),
                                     [&](const AccountConflict& listed) { return listed.stem == copy.stem; });
        if (conflict == conflicts.end()) {
            const std::optional<AccountRecord> account = ReadStoredAccount(copy.stem);
            if (!account) {
                continue;
            }
            conflicts.push_back(AccountConflict{copy.stem, {AccountVersion{AccountFileName(copy.stem), *account}}});
            conflict = std::prev(conflicts.end());
        }
        if (std::optional<AccountRecord> version = ReadAccountFileNamed(copy.fileName)) {
            conflict->versions.push_back(AccountVersion{copy.fileName, std::move(*version)});
        }
    }
    std::erase_if(conflicts, [](const AccountConflict& conflict) { return conflict.versions.size() < 2; });
    return conflicts;
}

ConflictResolution AccountStore::KeepVersion(const AccountConflict& shown, std::string_view fileName)
{
    ConflictResolution result;
    const std::string_view stem = shown.stem;
    if (!HasConflict(stem)) {
        return result;
    }
    const bool keepsAccountFile = fileName == AccountFileName(stem);
    const bool wasShown = std::any_of(shown.versions.begin(), shown.versions.end(),
                                      [&](const AccountVersion& version) { return version.fileName == fileName; });
    if (!wasShown || (!keepsAccountFile && std::none_of(m_copies.begin(), m_copies.end(), [&](const AccountCopy& copy) {
            return copy.stem == stem && copy.fileName == fileName;
        }))) {
        result.outcome = ResolveOutcome::NoSuchVersion;
        return result;
    }
    result.write = WriteUnderCurrentKey([&]() -> StoreWrite {
        std::optional<AccountRecord> kept = ReadAccountFileNamed(fileName);
        if (!kept) {
            result.outcome = ResolveOutcome::Unreadable;
            return {};
        }
        // A count is taken only from a version in the form of the one kept: a
        // scrambled file put beside a protected one says nothing to be trusted.
        std::uint32_t mostUses = 0;
        result.changed = VersionsChangedSince(shown, kept->NotProtected, mostUses);
        if (!result.changed.empty()) {
            result.outcome = ResolveOutcome::ChangedMeanwhile;
            return {};
        }
        // No use counted on any machine is lost with the versions that go.
        if (!keepsAccountFile || kept->UseCount < mostUses) {
            kept->UseCount = std::max(kept->UseCount, mostUses);
            // A version that is not protected stays so, and marked: keeping it
            // is no Save of the account, which alone takes such a file in.
            kept->FileStem = stem;
            const StoredForm form = kept->NotProtected ? StoredForm::Scrambled : StoredForm::AsTheStoreWrites;
            if (StoreWrite written = WriteAccount(*kept, form); !written) {
                return written;
            }
        }
        std::optional<FileFailure> firstFailure;
        result.filesLeft = RemoveCopiesOf(stem, firstFailure);
        result.outcome = result.filesLeft.empty() ? ResolveOutcome::Resolved : ResolveOutcome::FilesLeft;
        return {};
    });
    if (!result.write) {
        result.outcome = ResolveOutcome::NotWritten;
    }
    MarkResolved(stem);
    return result;
}

ConflictResolution AccountStore::KeepEveryVersion(const AccountConflict& shown)
{
    ConflictResolution result;
    const std::string_view stem = shown.stem;
    if (!HasConflict(stem)) {
        return result;
    }
    result.write = WriteUnderCurrentKey([&]() -> StoreWrite {
        std::uint32_t mostUses = 0;
        result.changed = VersionsChangedSince(shown, false, mostUses);
        if (!result.changed.empty()) {
            result.outcome = ResolveOutcome::ChangedMeanwhile;
            return {};
        }
        std::vector<std::string> versions;
        for (const AccountCopy& copy : m_copies) {
            if (copy.stem == stem) {
                versions.push_back(copy.fileName);
            }
        }
        // Each copy gets a name of its own: two accounts of one name could not
        // be told apart in the lists, nor reached by name from the command line.
        std::vector<std::u16string> given{std::u16string(shown.Name())};
        const NameTaken taken = [&](std::u16string_view name) {
            return std::find(given.begin(), given.end(), name) != given.end() || m_accountList.FindByName(name) >= 0;
        };
        for (const std::string& fileName : versions) {
            std::optional<AccountRecord> version = ReadAccountFileNamed(fileName);
            if (!version) {
                // Read a moment ago: gone or cut short since, by another process.
                result.changed.push_back(fileName);
                continue;
            }
            if (taken(version->AccountName.view())) {
                version->AccountName = NumberedName(version->AccountName.view(), taken);
            }
            given.emplace_back(version->AccountName.view());
            // Each copy is saved as a new account would be, then it goes: a
            // crash between the two leaves the version twice, never not at all.
            // One that is not protected stays so, as KeepVersion keeps it.
            version->FileStem = std::string_view();
            const StoredForm form = version->NotProtected ? StoredForm::Scrambled : StoredForm::AsTheStoreWrites;
            if (StoreWrite written = SaveUnderNewStem(*version, form); !written) {
                return written;
            }
            result.newNames.emplace_back(version->AccountName.view());
            if (!RemoveDataFile(fileName)) {
                result.filesLeft.push_back(fileName);
            }
        }
        std::erase_if(m_copies, [&](const AccountCopy& copy) {
            return copy.stem == stem &&
                   std::find(result.filesLeft.begin(), result.filesLeft.end(), copy.fileName) == result.filesLeft.end();
        });
        result.outcome = !result.changed.empty()    ? ResolveOutcome::ChangedMeanwhile
                         : result.filesLeft.empty() ? ResolveOutcome::Resolved
                                                    : ResolveOutcome::FilesLeft;
        return {};
    });
    if (!result.write) {
        result.outcome = ResolveOutcome::NotWritten;
    }
    MarkResolved(stem);
    return result;
}

bool AccountStore::MigrateCombinedFile()
{
    const std::filesystem::path path = CombinedFilePath();
    // The whole conversion is one store operation: an instance started at the
    // same moment waits, then finds the file gone.
    const StoreLock lock = LockStore();
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        return false;
    }
    // A combined file that cannot be read stays for the next start; so does
    // anything but a regular file of that name (a FIFO is never waited for).
    const auto bytes = ReadRegularFile(path, kMaxCombinedFileBytes, LinkRule::Refuse);
    if (!bytes) {
        return false;
    }
    const AccountFileContent content =
        ReadStoredAccountFile(*bytes, m_context.userName, GetStoreKey(), kCombinedFileName);
    switch (content.outcome) {
    case AccountFileOutcome::Short:
        return false;
    case AccountFileOutcome::NotAccount:
        RemoveDataFile(std::string(kCombinedFileName));
        return false;
    case AccountFileOutcome::Empty:
        RemoveDataFile(std::string(kCombinedFileName));
        return true;
    case AccountFileOutcome::Text:
        break;
    }
    const std::vector<std::u16string_view> lines = FirstLines(content.text, content.recordCount);
    std::vector<std::unique_ptr<AccountRecord>> converted;
    converted.reserve(lines.size());
    for (std::size_t position = 0; position < lines.size(); ++position) {
        auto record = std::make_unique<AccountRecord>();
        if (!ParseAccountLine(lines[position], *record)) {
            continue;
        }
        // A line without a stem of its own gets one from the combined file and
        // its place in it: a conversion cut short and run again rewrites the
        // same files, and no account is saved twice.
        if (!IsUsableStem(record->FileStem.view())) {
            record->FileStem = DerivedFileStem(*bytes, position);
        }
        converted.push_back(std::move(record));
    }
    // Saved together, the disk waited for once. Every stem is usable by now, so
    // each file replaces what a conversion cut short left under its name.
    std::vector<AccountRecord*> batch;
    batch.reserve(converted.size());
    for (const auto& record : converted) {
        batch.push_back(record.get());
    }
    const std::vector<FileResult> saved = SaveAccounts(batch);
    for (auto& record : converted) {
        m_accountList.Add(std::move(record));
    }
    // Deleted only once every account it held has a file of its own, on the
    // disk with its name: the batch has flushed the folder by then.
    if (std::all_of(saved.begin(), saved.end(), [](const FileResult& done) { return static_cast<bool>(done); })) {
        RemoveDataFile(std::string(kCombinedFileName));
    }
    return true;
}

std::optional<FolderScan> AccountStore::ScanForChanges() const
{
    FolderScan scan;
    scan.recentFrom = RecentFrom(Now());
    const OpenFolder folder(m_context.folders.data);
    scan.names = folder.DatFiles();
    scan.stamps = StampsOf(folder, scan.names);
    return IsAsLoaded(folder, scan) ? std::nullopt : std::optional<FolderScan>(std::move(scan));
}

std::optional<IndexedListing> AccountStore::ListFromIndex(const ListedFilesListener& listed)
{
    if (!m_indexCacheFiles || m_storeKey || IsProtectedStore()) {
        return std::nullopt;
    }
    const OpenFolder folder(m_context.folders.data);
    std::optional<IndexedListing> listing = ListFromIndexFile(
        *m_indexCacheFiles, folder, m_context.userName, [this] { return Now(); },
        [&] { return ListAccountFiles(folder); }, listed);
    if (listing) {
        // As a load would have found: every file is one the index knows
        // unprotected or one read now, and a protected one would have left no listing.
        m_protectedFilesUnread = false;
    }
    return listing;
}

std::optional<IndexedListing> AccountStore::FirstListFromIndex(const Folders& folders, std::u16string_view userName,
                                                               const std::filesystem::path& cacheFolder)
{
    if (cacheFolder.empty() || ProtectionKeyFile::ExistsIn(folders.data)) {
        return std::nullopt;
    }
    const IndexCacheFiles files(cacheFolder, folders.data);
    const OpenFolder folder(folders.data);
    // A document's first listing, which also removes what saves cut short left.
    return ListFromIndexFile(
        files, folder, userName, [] { return std::chrono::system_clock::now(); },
        [&] { return ListAccountFilesRemovingTemporaries(folder, folders.data); }, nullptr);
}

bool AccountStore::IsAsLoaded(const OpenFolder& folder, const FolderScan& scan) const
{
    if (!m_cacheIsOfTheList || scan.names.size() != m_loadCache.Files().size()) {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < scan.names.size(); ++i) {
        const CachedFile& loaded = m_loadCache.Files()[i];
        if (loaded.name != scan.names[i] || scan.stamps[i].value_or(FileStamp{}) != loaded.stamp) {
            return false;
        }
        // The same stamp may hide a second write within the clock's step: the bytes tell.
        if (!loaded.stable && !loaded.unread &&
            (!folder.ReadRegularFile(loaded.name, kMaxAccountFileBytes, bytes) || DigestOf(bytes) != loaded.digest)) {
            WipeWhole(bytes);
            return false;
        }
    }
    WipeWhole(bytes);
    return true;
}

OrderingTable AccountStore::ReadAccounts(const ListedFilesListener& listed)
{
    m_accountList.Clear();
    m_listedOnly = false;
    OrderingTable table;
    // Only the first read may take a listing made ahead of it.
    const std::shared_ptr<ListingAhead> ahead = std::exchange(m_context.listingAhead, nullptr);
    if (!std::exchange(m_listFromIndexNext, false) || !ListFromIndexInto(table, ahead.get(), listed)) {
        LoadAllAccounts(m_accountList, &table, listed, std::nullopt);
    }
    return table;
}

OrderingTable AccountStore::ReadAccounts(FolderScan scan, const ListedFilesListener& listed)
{
    // A look at the folder reads every file it found changed: the index has no say.
    m_accountList.Clear();
    m_listedOnly = false;
    m_listFromIndexNext = false;
    m_context.listingAhead = nullptr;
    OrderingTable table;
    LoadAllAccounts(m_accountList, &table, listed, std::move(scan));
    return table;
}

void AccountStore::RefreshAccounts()
{
    OrderingTable table = ReadAccounts(nullptr);
    // Each ordering pass runs twice, as filling a window's tree runs it again:
    // a second pass can move hidden entries once more, and a tool must see the
    // order and SortIndex the window shows.
    table.SortByName();
    table.SortByName();
    table.SortByFrequency();
    table.SortByFrequency();
    m_accountList.Reorder(table);
}

std::optional<IndexedListing> AccountStore::TakeListingAhead(ListingAhead& ahead)
{
    std::optional<IndexedListing> listing = ahead.Take();
    // The store may have been protected since, and this document holds a key.
    if (!listing || m_storeKey || IsProtectedStore()) {
        return std::nullopt;
    }
    // As after this document's own first listing from the index.
    m_protectedFilesUnread = false;
    m_temporariesUnchecked = false;
    return listing;
}

bool AccountStore::ListFromIndexInto(OrderingTable& table, ListingAhead* ahead, const ListedFilesListener& listed)
{
    std::optional<IndexedListing> listing = ahead != nullptr ? TakeListingAhead(*ahead) : ListFromIndex(listed);
    if (!listing) {
        return false;
    }
    for (const IndexedAccount& account : listing->InListingOrder()) {
        auto record = std::make_unique<AccountRecord>();
        record->AccountName = account.name;
        record->Url = account.url;
        record->SlotCount = account.file->slotCount;
        record->Slots[kUserNameSlot].Value = account.userName;
        record->UseCount = account.file->useCount;
        record->SortIndex = account.file->sortIndex;
        record->Kind = account.file->hidden ? kKindHidden : 0;
        record->LoadedFrom = account.fileName;
        record->ListedOnly = true;
        m_accountList.Add(std::move(record));
    }
    table = OrderingTable(m_accountList);
    m_listedOnly = true;
    // The index stands only for a folder without copies or files that do not
    // open; and the load cache, unread, is not what the list came from.
    m_unopenedFiles.clear();
    m_copies.clear();
    m_cacheIsOfTheList = false;
    return true;
}

bool AccountStore::ReadWhole(AccountRecord& record)
{
    if (!record.ListedOnly) {
        return true;
    }
    std::optional<AccountRecord> read = ReadListedAccount(record.LoadedFrom);
    if (!read) {
        return false;
    }
    // The SortIndex is the one the list's ordering gave it, as a load's record has.
    read->SortIndex = record.SortIndex;
    record = std::move(*read);
    return true;
}

AccountList& AccountStore::WholeAccounts()
{
    if (!m_listedOnly) {
        return m_accountList;
    }
    // Each record is its own: a large list is read on several threads, each a slice of it.
    const auto count = static_cast<std::size_t>(m_accountList.GetCount());
    const std::vector<std::exception_ptr> failures =
        InSlices(count, SliceCount(count), [this](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                static_cast<void>(ReadWhole(*m_accountList.GetAt(static_cast<std::ptrdiff_t>(i))));
            }
        });
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
    m_listedOnly = false;
    return m_accountList;
}

} // namespace lk
