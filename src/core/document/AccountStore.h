#pragma once

#include "core/cache/IndexCacheFiles.h"
#include "core/cache/LoadCacheFile.h"
#include "core/document/AccountConflict.h"
#include "core/document/IndexedListing.h"
#include "core/document/StoreLock.h"
#include "core/document/StoreWrite.h"
#include "core/platform/FileStamp.h"
#include "core/platform/Folders.h"
#include "core/platform/PrivateFile.h"
#include "core/protect/StoreKey.h"
#include "core/protect/StoredAccountFile.h"
#include "core/store/AccountCopies.h"
#include "core/store/AccountList.h"
#include "core/store/OrderingTable.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

class ListingAhead;
class OpenFolder;

// Where a store is and how it reads.
struct StoreContext
{
    Folders folders;
    // The user whose name scrambles the account files.
    std::u16string userName;
    // Where what loads read is kept between runs; none when empty.
    std::filesystem::path loadCacheFolder = LoadCacheFolder();
    // The clock that tells which files changed too recently to be known by their
    // times alone; the system's when not given.
    std::function<std::chrono::system_clock::time_point()> clock = nullptr;
    // Whether the first read lists the accounts from the account index when
    // it can, leaving each account's file unread until the account is opened,
    // copied from or written (a window's start); a tool reads every file.
    bool firstListFromIndex = false;
    // That first listing, made already while the window was being built; the
    // first read takes it (or drops it, when it does not list from the index).
    std::shared_ptr<ListingAhead> listingAhead = nullptr;
};

// The data folder's account files as one listing found them, in listing order,
// and whether the listing may be kept for the commands after: not while a
// save's temporary file lies in the folder, which the first listing of each of
// them is to look at again.
struct AccountFileListing
{
    std::vector<std::string> names;
    bool keepable = false;
};

// What one look at the data folder found: its account files in listing order,
// the stamp of each (none for one that is no longer a regular file), and from
// when a change is too recent for a stamp to tell (as RecentFrom gives it).
struct FolderScan
{
    std::vector<std::string> names;
    std::vector<std::optional<FileStamp>> stamps;
    std::int64_t recentFrom = 0;
};

// Why the store wrote no account file, though it could have.
enum class WriteRefusal
{
    None,
    // The store's protection is not what the store holds the key for: it was
    // protected, unprotected, its master password changed or its key file
    // replaced since the store was given its key (or none).
    ProtectionChanged,
    // The data folder holds protected account files but no key file: whatever
    // were written now would be scrambled, giving away what protection hides.
    KeyFileMissing,
};

// What a delete of an account's files did.
struct AccountDeletion
{
    // The account's files and copies are gone (and its record with them).
    bool deleted = false;
    // The files that could not be removed, and the first one's failure.
    std::vector<std::string> filesLeft;
    std::optional<FileFailure> firstFailure;
    // The copies left because they changed since the load: versions nobody has
    // seen. The next load lists them.
    std::vector<std::string> copiesChanged;
};

// Hears which account files a read of the store is about to read, before any is.
using ListedFilesListener = std::function<void(const std::vector<std::string>& names)>;

// The account store of one data folder: the list of its accounts in memory,
// the key of a protected store, what loads keep for the next one, the copies a
// sync left, and every operation that reads or writes account files. It shows
// nothing and asks nothing: it returns what happened, and its callers tell the
// user. A window's document, the command-line tool and the browser host use it.
class AccountStore
{
public:
    explicit AccountStore(StoreContext context);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // Makes the product folder (and any missing above it) and the data folder,
    // owner-only; the folder that could not be made and why, else nothing.
    std::optional<FileFailure> CreateFolders() const;

    // Appends a record for every valid account file of the data folder, in the
    // listing order. Returns false when a file shorter than a header was met
    // (it is skipped and loading goes on).
    bool LoadAllAccounts(AccountList& list);
    // Writes `record` to its account file, giving it a new stem first when it
    // has none. False (with the cause) when the file could not be written; the
    // old file, if any, is then unchanged. A new stem's file is created without replacing
    // anything: when another process took the name first, the next stem is tried.
    [[nodiscard]] StoreWrite SaveAccount(AccountRecord& record);
    // Saves each of `records` as SaveAccount does, but with the disk flushed
    // once for all of them rather than once for each (an import or the legacy
    // conversion of thousands of accounts). A crash leaves each account file
    // whole, old or new, and each new one whole or not written. Returns, in the
    // order of `records`, whether each was saved, and for one that was not, its
    // file and why.
    [[nodiscard]] std::vector<FileResult> SaveAccounts(std::span<AccountRecord* const> records);
    // SaveAccounts for accounts whose stems came from outside the store (an
    // import): only the files named in `replaceable` are written over. Any
    // other file a stem names may be the only copy of an account the list does
    // not show (it did not open, or came in meanwhile): it is left as it is, and
    // the account is saved under a new stem.
    [[nodiscard]] std::vector<FileResult> SaveAccounts(std::span<AccountRecord* const> records,
                                                       const std::set<std::string, std::less<>>& replaceable);
    // SaveAccount for an account that another process may have used meanwhile:
    // under the store lock, its use count becomes the count in its file plus
    // `usesAdded` when that is more than the record holds, so that no use
    // counted elsewhere is lost. Login adds one; a Save of a shown account none.
    [[nodiscard]] StoreWrite SaveAccountKeepingUses(AccountRecord& record, std::uint32_t usesAdded);
    // Login's save: SaveAccountKeepingUses with one use more, except that an
    // account whose file is not protected (in a protected store) is written
    // back scrambled, as it was found: a Login never takes it in. That write is
    // refused (false) when its file is no longer the scrambled one.
    [[nodiscard]] StoreWrite SaveLoginUse(AccountRecord& record);
    // Reads the record's account file again into it. Returns false for a file
    // shorter than a header. The record changes only when the file's line parses whole.
    [[nodiscard]] bool ReloadAccount(AccountRecord& record);
    // Deletes the account's file, every copy of it the last load found, and,
    // when all of them are gone, its record from the list. A record without a
    // stem (or one whose file holds no account any more) deletes nothing.
    [[nodiscard]] AccountDeletion DeleteAccount(AccountRecord& record);

    // Copies of accounts under other names (folder-sync tools' conflict copies,
    // hand-made backups), as the last load found them. A copy is not listed:
    // its account is, once, with the higher use count of the copies that differ
    // in nothing else, and marked InConflict when any copy differs in more.
    const std::vector<AccountCopy>& Copies() const { return m_copies; }
    // The accounts in conflict as the last load found them, each with its
    // versions as their files hold them now. A version whose file cannot be
    // read any more is left out, and so is a conflict left with one version.
    std::vector<AccountConflict> Conflicts() const;
    // Resolves the conflict `shown` (as Conflicts gave it to the user) by keeping
    // the version in the file `fileName`: that version is written as the
    // account's file through the normal write path (so the store's protection
    // applies), with the highest use count of the versions in its form
    // (protected or not), then every other version is removed. Nothing is done when, under the store lock, a version
    // no longer holds what was shown (but for its use count), or the last load
    // found a version that was not shown. The list is not reloaded: refresh afterwards.
    [[nodiscard]] ConflictResolution KeepVersion(const AccountConflict& shown, std::string_view fileName);
    // Resolves it by keeping every version: each copy becomes an account of its
    // own under a new stem, then its file is removed. The same check comes first.
    // A copy whose name another account has already (the account's own file's,
    // say) is given a numbered one ("Forum (2)"). A version whose file is not
    // protected (in KeepVersion too) is written back scrambled, still marked:
    // ask the user before keeping one (AccountConflict::KeepsNotProtected).
    [[nodiscard]] ConflictResolution KeepEveryVersion(const AccountConflict& shown);
    // Converts the legacy combined file into account files. True when one was
    // found and converted.
    bool MigrateCombinedFile();
    // Removes the temporary files of saves that a crash cut short, once: when no
    // listing of the data folder has looked for them yet.
    void RemoveLeftTemporaries();

    // The store lock: held for the length of one operation that changes the
    // data folder (a save, a delete, a Login, an import, the legacy conversion),
    // never across a question. Nests within this process. When it ends, the
    // stored load cache holds none of the old bytes of the files written or
    // removed under it.
    [[nodiscard]] StoreLock LockStore() { return StoreLock(*this); }

    // Empties the list and reads it again from the data folder (from the
    // account index when the first read may and can); the ordering table of the
    // list read, in listing order. `listed` hears of the files before any is read.
    OrderingTable ReadAccounts(const ListedFilesListener& listed);
    // ReadAccounts, reading the folder as `scan` found it a moment ago rather
    // than looking at every file again.
    OrderingTable ReadAccounts(FolderScan scan, const ListedFilesListener& listed);
    // Reads the list again and orders it as the window's two trees do, by name
    // and then by use: what a tool without a window lists.
    void RefreshAccounts();
    // Looks at the data folder: nothing when its account files are still what
    // the list was read from (a file changed too recently for its stamp to tell is
    // read and compared), else what the look found, for ReadAccounts. A
    // window that follows the folder asks this after every notice of a change,
    // so its own saves, already read back, cost no refresh.
    [[nodiscard]] std::optional<FolderScan> ScanForChanges() const;
    // The accounts as a refresh would list them, from the account index that
    // the last whole load of a store without protection kept and from the files
    // changed since, without reading the others. Nothing when the index cannot
    // stand for a refresh (there is none, the store is protected, or a file is
    // one that only a whole load places: a copy, a protected file): refresh
    // then. The list stays as it was. `listed`, when given, hears of the files.
    [[nodiscard]] std::optional<IndexedListing> ListFromIndex(const ListedFilesListener& listed = nullptr);
    // What a store's first ListFromIndex gives, touching nothing but the
    // files (the temporary files of saves that a crash cut short go, as at a
    // store's first listing): for a listing made on a thread of its own
    // before the store that takes it is there.
    [[nodiscard]] static std::optional<IndexedListing>
    FirstListFromIndex(const Folders& folders, std::u16string_view userName, const std::filesystem::path& cacheFolder);
    // The account in the data folder's file `fileName` as it holds it now, as
    // a load reads it; nothing when it holds none. A file that is missing is
    // looked for once more after WaitOutSyncGap: it was listed a moment ago.
    [[nodiscard]] std::optional<AccountRecord> ReadListedAccount(std::string_view fileName) const;
    // Makes a record that holds only what the account index keeps whole, from
    // the file it was listed from, as a load reads it. True when the record is
    // whole; false when its file no longer holds an account (the record then
    // stays as it is, and no save writes it).
    bool ReadWhole(AccountRecord& record);
    // The list, every record of it whole that can be: what an import compares
    // with, and what the browser is answered from. A list read from every file
    // is given as it is.
    AccountList& WholeAccounts();

    // Protection. With the key of an unlocked protected store, account files are
    // read and written protected; without one, as they always were. Dropping
    // the key (locking) wipes it.
    void UseStoreKey(std::optional<StoreKey> key)
    {
        m_storeKey = std::move(key);
        m_protectedFilesUnread.reset();
    }
    const StoreKey* GetStoreKey() const { return m_storeKey ? &*m_storeKey : nullptr; }
    // Removes the cache, the index, the folder's listing and the kept orders
    // that loads and commands keep for the next run (a change of the store's
    // protection makes the cache hold the files in a form they no longer have,
    // and the others name them in plain text).
    void ForgetStoredLoadCache();
    // The data folder holds a key file: its accounts need the master password.
    bool IsProtectedStore() const;
    // Every save first checks, under the store lock, that the key file is still
    // the one the store's key came from (or that there is still none); else
    // it writes nothing, and this tells why. None after a save that was written.
    WriteRefusal LastWriteRefusal() const { return m_writeRefusal; }
    // The data folder, as the last load found it, holds protected account files
    // though it has no key file and the store no key.
    bool KeyFileMissing() const;
    // What a save whose store changed its protection calls, with the store
    // unlocked, to give the store the key it needs now (or none, when the
    // store is no longer protected); true when the save may be tried once more.
    // A window asks for the master password again; without one, the save fails.
    using KeyRenewal = std::function<bool(AccountStore&)>;
    void SetKeyRenewal(KeyRenewal renewal) { m_keyRenewal = std::move(renewal); }

    // Sync tools (Syncthing among them) replace a changed file by removing it
    // and then renaming the new version into its place: for some tens of
    // milliseconds the account's file is missing. A reader that misses a file it
    // expected waits this long once and looks again before it calls the account
    // missing.
    static constexpr std::chrono::milliseconds kSyncGapWait{100};
    void WaitOutSyncGap() const;
    // What WaitOutSyncGap does instead of waiting (tests replace a file meanwhile).
    void SetSyncGapWait(std::function<void()> wait) { m_syncGapWait = std::move(wait); }

    // The protected account files that the last load could not open (changed,
    // renamed, or of another store), in listing order.
    const std::vector<std::string>& UnopenedFiles() const { return m_unopenedFiles; }

    AccountList& Accounts() { return m_accountList; }
    const AccountList& Accounts() const { return m_accountList; }
    const Folders& GetFolders() const { return m_context.folders; }
    const std::u16string& UserName() const { return m_context.userName; }

    // The legacy combined file's path.
    std::filesystem::path CombinedFilePath() const;

private:
    friend class StoreLock;

    // Fills the list from the account index, or from `ahead`'s listing of it
    // when given, making `table` its ordering table; false (the list untouched)
    // when the index cannot stand for a load.
    bool ListFromIndexInto(OrderingTable& table, ListingAhead* ahead, const ListedFilesListener& listed);
    // The listing `ahead` made, as ListFromIndex would give it now.
    std::optional<IndexedListing> TakeListingAhead(ListingAhead& ahead);
    // The data folder's account files in listing order. The first listing also
    // removes the temporary files of saves that a crash cut short; only it may
    // be kept.
    AccountFileListing ListAccountFiles(const OpenFolder& folder);
    // LoadAllAccounts, also making `table`, when given, the ordering table of
    // the list, and telling `listed` of the files; reading the folder as `scan`
    // found it, when given.
    bool LoadAllAccounts(AccountList& list, OrderingTable* table, const ListedFilesListener& listed,
                         std::optional<FolderScan> scan);
    // Whether `scan` found every file the list was read from, each as it was read, and no other.
    bool IsAsLoaded(const OpenFolder& folder, const FolderScan& scan) const;
    std::chrono::system_clock::time_point Now() const;
    // At the first load: takes the cache that an earlier run kept.
    void TakeStoredLoadCache();
    // Makes what a load read the cache of the next one, and keeps it for the
    // next run when the load read more than a few files whose stamps were stable.
    // Returns whether it was kept.
    bool KeepLoadCache(std::vector<CachedFile> files, std::size_t stableReads);
    // Keeps the account index of what the last load read, `records` in listing
    // order, when the load cache was kept or no index is.
    void KeepAccountIndex(const std::vector<std::unique_ptr<AccountRecord>>& records, bool cacheKept);
    // The data folder's file `name` replaced by `bytes`, or removed when it is a
    // regular file (as RemoveRegularFile): either way noted as changed.
    WriteResult ReplaceDataFile(const std::string& name, std::span<const std::uint8_t> bytes);
    FileResult RemoveDataFile(const std::string& name);
    // Drops the old bytes of the files changed since the last call from the
    // stored load cache (see LoadCacheFile::Forget), or removes the cache when
    // that fails. The store lock calls it as it ends.
    void ForgetChangedFilesInCache() noexcept;
    // Gives the record a new stem and creates its file, trying the next stem
    // while another process holds the name. Call with the store locked.
    StoreWrite SaveUnderNewStem(AccountRecord& record, StoredForm form = StoredForm::AsTheStoreWrites);
    // SaveAccounts, writing over the file of a stem only when `mayReplace` says so.
    std::vector<FileResult> SaveBatch(std::span<AccountRecord* const> records,
                                      const std::function<bool(std::string_view stem)>& mayReplace);
    // SaveAccount in the given form.
    StoreWrite SaveAccountAs(AccountRecord& record, StoredForm form);
    // Runs `write` under the store lock once the key file is found as the
    // store's key expects it; when it is not, writes nothing, and unless an
    // outer operation holds the lock, has the key renewed and tries once more.
    StoreWrite WriteUnderCurrentKey(const std::function<StoreWrite()>& write);
    // What the key file says about writing with the store's key now. Call
    // with the store locked.
    WriteRefusal CheckProtection();
    // Writes the record's account file. Call with the store locked and checked.
    StoreWrite WriteAccount(AccountRecord& record, StoredForm form);
    StoreWrite SaveKeepingUses(AccountRecord& record, std::uint32_t usesAdded, StoredForm form);
    // The account of the record's stem as its file holds it now, when the file
    // is an account file whose line parses whole.
    std::optional<AccountRecord> ReadStoredAccount(std::string_view stem) const;
    // The same for any file of the data folder; the stem of a line without one
    // comes from the file's name, as a load gives it.
    std::optional<AccountRecord> ReadAccountFileNamed(std::string_view fileName) const;
    // Merges every copy that differs from its account in nothing but the use
    // count: the account's file gets the higher count (written whole first), then
    // the copy is removed. Every store operation that writes does it first.
    // Call with the store locked and checked.
    void MergeSameCopies();
    // Removes the copies of the account of `stem`; the names of those that stay,
    // and the first one's failure in `firstFailure` unless it holds one already.
    // Call with the store locked.
    std::vector<std::string> RemoveCopiesOf(std::string_view stem, std::optional<FileFailure>& firstFailure);
    // Whether the copy's file holds what the load read (but for the use count),
    // or is gone. Call with the store locked.
    bool IsAsLoaded(const AccountCopy& copy) const;
    // The files of `shown` that no longer hold what was shown (but for the use
    // count), and the copies of its account that the last load found and that
    // were not shown; `mostUses` becomes the highest use count of the versions
    // whose files are not protected when `countsNotProtected`, else of the others.
    // Call with the store locked.
    std::vector<std::string> VersionsChangedSince(const AccountConflict& shown, bool countsNotProtected,
                                                  std::uint32_t& mostUses) const;
    // The files that a delete of the account removes besides its copies: the
    // one it was read from and, when that is not the stem's own, the stem's
    // account file.
    static std::vector<std::string> OwnFilesOf(const AccountRecord& record);
    // Whether the last load found a copy of the account of `stem` that differs from it.
    bool HasConflict(std::string_view stem) const;
    // After a conflict was resolved: the account is shown in conflict no more.
    void MarkResolved(std::string_view stem);

    StoreContext m_context;
    std::optional<StoreKey> m_storeKey;
    std::vector<std::string> m_unopenedFiles;
    WriteRefusal m_writeRefusal = WriteRefusal::None;
    KeyRenewal m_keyRenewal;
    std::function<void()> m_syncGapWait;
    // Whether the data folder held protected account files that no key read, as
    // the last load without a key found; unknown before the first.
    std::optional<bool> m_protectedFilesUnread;
    // Whether the saves' temporary files that a crash left behind are still to
    // be looked for; the first listing of the data folder does it.
    bool m_temporariesUnchecked = true;
    AccountList m_accountList;
    // What the last load read from each file, and where it is kept between runs.
    LoadCache m_loadCache;
    std::optional<LoadCacheFile> m_loadCacheFile;
    // The account files written or removed under the store lock whose old bytes
    // the stored cache may still hold.
    std::vector<std::string> m_filesChanged;
    std::optional<IndexCacheFiles> m_indexCacheFiles;
    bool m_storedLoadCacheTaken = false;
    // Whether the next read may list from the index, and whether the list
    // holds records that only the index made.
    bool m_listFromIndexNext = false;
    bool m_listedOnly = false;
    // Whether the cache is what the list shown was read from: a load into
    // another list (an import, the printing listing) may have seen changes
    // that the shown list has not.
    bool m_cacheIsOfTheList = false;
    std::vector<AccountCopy> m_copies;
};

} // namespace lk
