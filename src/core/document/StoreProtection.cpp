#include "core/document/StoreProtection.h"

#include "core/browser/FillPermissions.h"
#include "core/document/AccountStore.h"
#include "core/platform/DirectoryListing.h"
#include "core/platform/FolderLock.h"
#include "core/platform/OpenFolder.h"
#include "core/platform/PrivateFile.h"
#include "core/platform/TextConversion.h"
#include "core/protect/ProtectedAccountFile.h"
#include "core/protect/ProtectionKeyFile.h"
#include "core/protect/StoredAccountFile.h"
#include "core/store/AccountLine.h"
#include "core/store/FileStem.h"

namespace lk {
namespace {

// The cache of what loads read holds the account files as they were: a change
// of protection leaves none that holds them in the old form, whether the change
// is made whole or cut short, nor one a load wrote while it was under way.
class StoredCacheForgotten
{
public:
    explicit StoredCacheForgotten(AccountStore& store) : m_store(store) { m_store.ForgetStoredLoadCache(); }
    ~StoredCacheForgotten() { m_store.ForgetStoredLoadCache(); }
    StoredCacheForgotten(const StoredCacheForgotten&) = delete;
    StoredCacheForgotten& operator=(const StoredCacheForgotten&) = delete;

private:
    AccountStore& m_store;
};

ProtectionOutcome OutcomeOf(ProtectionKeyFile::Outcome outcome)
{
    switch (outcome) {
    case ProtectionKeyFile::Outcome::Unlocked:
        return ProtectionOutcome::Done;
    case ProtectionKeyFile::Outcome::WrongPassword:
        return ProtectionOutcome::WrongPassword;
    case ProtectionKeyFile::Outcome::Damaged:
        return ProtectionOutcome::DamagedKeyFile;
    case ProtectionKeyFile::Outcome::Unavailable:
        break;
    }
    return ProtectionOutcome::Failed;
}

// A step that failed on the file at `path`.
ProtectionResult FailedOn(const std::filesystem::path& path, const std::error_code& cause)
{
    return ProtectionResult{ProtectionOutcome::Failed, {}, FileFailure{FileAction::Write, path, cause}};
}

ProtectionResult FailedWith(FileResult result)
{
    return ProtectionResult{ProtectionOutcome::Failed, {}, std::move(result.failure)};
}

void Announce(const ProtectionStep& step, std::string_view file)
{
    if (step) {
        step(file);
    }
}

// Why the data folder has no key file to read: none was ever there, or it is
// gone while protected account files are left, or something stands in its place.
ProtectionOutcome NoKeyFileOutcome(const std::filesystem::path& dataFolder)
{
    if (ProtectionKeyFile::ExistsIn(dataFolder)) {
        return ProtectionOutcome::DamagedKeyFile;
    }
    return HoldsProtectedAccountFiles(dataFolder) ? ProtectionOutcome::KeyFileMissing : ProtectionOutcome::NotProtected;
}

// The record a file holds in the format it is in, as the loader reads it: the
// stem from the file's own name when its line has none.
std::optional<AccountRecord> RecordOf(const AccountFileContent& content, std::string_view fileName)
{
    if (content.outcome != AccountFileOutcome::Text) {
        return std::nullopt;
    }
    AccountRecord record;
    if (!ParseAccountLine(content.text, record)) {
        return std::nullopt;
    }
    if (record.FileStem.empty()) {
        const std::string stem = StemFromFileName(fileName);
        if (stem.empty()) {
            return std::nullopt;
        }
        record.FileStem = stem;
    }
    return record;
}

using AccountFileVisit = std::function<void(std::span<const std::uint8_t> bytes, std::string_view name)>;

// Visits every account file of the data folder, in listing order. The combined
// file is converted into account files at the next start, in whatever format
// the store writes then, so it is no account file here.
void ForEachAccountFile(const std::filesystem::path& data, const AccountFileVisit& visit)
{
    for (const std::string& name : ListDatFiles(data)) {
        if (EqualsIgnoringAsciiCase(name, kCombinedFileName)) {
            continue;
        }
        const auto bytes = ReadRegularFile(data / name, kMaxAccountFileBytes, LinkRule::Refuse);
        if (bytes) {
            visit(*bytes, name);
        }
    }
}

using Recoding =
    std::function<std::optional<std::vector<std::uint8_t>>(std::span<const std::uint8_t>, std::string_view)>;

// Rewrites every account file of the data folder that `recode` gives new bytes
// for, each in its own place and atomically. The first failure when any could
// not be written; the others are still tried.
FileResult RecodeAccountFiles(const AccountStore& store, const ProtectionStep& step, const Recoding& recode)
{
    const std::filesystem::path& data = store.GetFolders().data;
    FileResult everyFile;
    ForEachAccountFile(data, [&](std::span<const std::uint8_t> bytes, std::string_view name) {
        const auto recoded = recode(bytes, name);
        if (!recoded) {
            return;
        }
        Announce(step, name);
        const WriteResult written = ReplaceFileAtomically(data / name, *recoded);
        if (!written && everyFile) {
            everyFile = FileResultOf(FileAction::Write, data / name, written.cause);
        }
    });
    return everyFile;
}

// The record of a protected account file as `key` reads it.
std::optional<AccountRecord> ProtectedRecordOf(std::span<const std::uint8_t> bytes, std::string_view name,
                                               const StoreKey& key, std::u16string_view user)
{
    return RecordOf(ReadStoredAccountFile(bytes, user, &key, name), name);
}

// The protected account files that `key` does not turn into an account: once
// the key that might open them is gone, nothing ever would.
std::vector<std::string> UnreadableProtectedFiles(const AccountStore& store, const StoreKey& key)
{
    std::vector<std::string> unreadable;
    ForEachAccountFile(store.GetFolders().data, [&](std::span<const std::uint8_t> bytes, std::string_view name) {
        if (ProtectedAccountFile::LooksProtected(bytes) && !ProtectedRecordOf(bytes, name, key, store.UserName())) {
            unreadable.emplace_back(name);
        }
    });
    return unreadable;
}

// A second holder of a data key, for a StoreKey made of it.
std::optional<SecretBuffer> CopyOfKey(const SecretBuffer& key)
{
    return SecretBuffer::CopyOf(key.bytes());
}

// Opens the key file for a change of master password, with either password:
// the new one opens a key file that a change cut short, or one it finished.
struct OpenedKeyFile
{
    ProtectionOutcome outcome = ProtectionOutcome::Failed;
    std::optional<ProtectionKeyFile> file;
    ProtectionKeyFile::Unwrapped unwrapped;
    bool openedWithNew = false;
};

OpenedKeyFile OpenForChange(const std::filesystem::path& data, const SecretBuffer& oldPassword,
                            const SecretBuffer& newPassword)
{
    OpenedKeyFile opened;
    const auto bytes = ProtectionKeyFile::ReadFrom(ProtectionKeyFile::PathIn(data));
    if (!bytes) {
        opened.outcome = NoKeyFileOutcome(data);
        return opened;
    }
    opened.file = ProtectionKeyFile::Parse(*bytes);
    if (!opened.file) {
        opened.outcome = ProtectionOutcome::DamagedKeyFile;
        return opened;
    }
    opened.unwrapped = opened.file->Unwrap(oldPassword);
    if (opened.unwrapped.outcome == ProtectionKeyFile::Outcome::WrongPassword &&
        !SameSecret(oldPassword, newPassword)) {
        ProtectionKeyFile::Unwrapped withNew = opened.file->Unwrap(newPassword);
        if (withNew.outcome == ProtectionKeyFile::Outcome::Unlocked) {
            opened.unwrapped = std::move(withNew);
            opened.openedWithNew = true;
        }
    }
    opened.outcome = OutcomeOf(opened.unwrapped.outcome);
    return opened;
}

} // namespace

bool HoldsProtectedAccountFiles(const std::filesystem::path& dataFolder)
{
    const OpenFolder folder(dataFolder);
    std::vector<std::uint8_t> bytes;
    for (const std::string& name : folder.DatFiles()) {
        if (folder.ReadRegularFile(name, kMaxAccountFileBytes, bytes) && ProtectedAccountFile::LooksProtected(bytes)) {
            return true;
        }
    }
    return false;
}

UnlockResult UnlockStore(const std::filesystem::path& dataFolder, const SecretBuffer& masterPassword)
{
    UnlockResult result;
    const std::filesystem::path path = ProtectionKeyFile::PathIn(dataFolder);
    const auto bytes = ProtectionKeyFile::ReadFrom(path);
    if (!bytes) {
        result.outcome = NoKeyFileOutcome(dataFolder);
        return result;
    }
    const auto file = ProtectionKeyFile::Parse(*bytes);
    if (!file) {
        result.outcome = ProtectionOutcome::DamagedKeyFile;
        return result;
    }
    ProtectionKeyFile::Unwrapped unwrapped = file->Unwrap(masterPassword);
    result.outcome = OutcomeOf(unwrapped.outcome);
    if (result.outcome != ProtectionOutcome::Done) {
        return result;
    }
    result.key = unwrapped.retiringKey
                     ? StoreKey::HoldWithRetiring(std::move(*unwrapped.dataKey), std::move(*unwrapped.retiringKey),
                                                  unwrapped.storeId, unwrapped.keyId)
                     : StoreKey::Hold(std::move(*unwrapped.dataKey), unwrapped.storeId, unwrapped.keyId);
    if (!result.key) {
        result.outcome = ProtectionOutcome::Failed;
        return result;
    }
    if (!file->ChecksumIntact()) {
        // The wrapping vouches for every byte the checksum covers: only the
        // checksum itself was damaged. Mended, unless another process has
        // replaced the file meanwhile; a mend that fails is tried at the next unlock.
        const FolderLock lock(dataFolder);
        if (ProtectionKeyFile::ReadFrom(path) == bytes) {
            static_cast<void>(file->WriteTo(path));
        }
    }
    return result;
}

ProtectionResult ProtectStore(AccountStore& store, const SecretBuffer& masterPassword, KeyDerivationCost cost,
                              const ProtectionStep& step)
{
    const StoreLock lock = store.LockStore();
    const StoredCacheForgotten forgotten(store);
    const std::filesystem::path& data = store.GetFolders().data;
    std::optional<StoreKey> key;
    if (ProtectionKeyFile::ExistsIn(data)) {
        UnlockResult unlocked = UnlockStore(data, masterPassword);
        if (unlocked.outcome != ProtectionOutcome::Done) {
            return ProtectionResult{unlocked.outcome, {}, {}};
        }
        key = std::move(unlocked.key);
    } else {
        // A new key file beside protected files would only hide that their key is lost.
        if (HoldsProtectedAccountFiles(data)) {
            return ProtectionResult{ProtectionOutcome::KeyFileMissing, {}, {}};
        }
        auto dataKey = ProtectionKeyFile::NewDataKey();
        const auto file = dataKey ? ProtectionKeyFile::Wrap(*dataKey, masterPassword, cost) : std::nullopt;
        if (!file) {
            return ProtectionResult{ProtectionOutcome::Failed, {}, {}};
        }
        // The key file is on the disk, flushed, before any account file depends on it.
        Announce(step, ProtectionKeyFile::kFileName);
        const std::filesystem::path keyPath = ProtectionKeyFile::PathIn(data);
        if (const WriteResult written = file->WriteTo(keyPath); !written) {
            return FailedOn(keyPath, written.cause);
        }
        key = StoreKey::Hold(std::move(*dataKey), file->Id(), file->KeyId());
    }
    if (!key) {
        return ProtectionResult{ProtectionOutcome::Failed, {}, {}};
    }
    const std::u16string& user = store.UserName();
    FileResult everyFile = RecodeAccountFiles(
        store, step,
        [&](std::span<const std::uint8_t> bytes, std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
            if (ProtectedAccountFile::HasMarker(bytes)) {
                return std::nullopt;
            }
            // Bound to the name it lies under, where the store looks for it.
            const auto record = RecordOf(ReadAccountFile(bytes, user), name);
            return record ? WriteStoredAccountFile(*record, user, &*key, NameWithoutDatExtension(name)) : std::nullopt;
        });
    store.UseStoreKey(std::move(key));
    if (!everyFile) {
        return FailedWith(std::move(everyFile));
    }
    return ProtectionResult{ProtectionOutcome::Done, {}, {}};
}

ProtectionResult UnprotectStore(AccountStore& store, const SecretBuffer& masterPassword, const ProtectionStep& step)
{
    const StoreLock lock = store.LockStore();
    const StoredCacheForgotten forgotten(store);
    UnlockResult unlocked = UnlockStore(store.GetFolders().data, masterPassword);
    if (unlocked.outcome != ProtectionOutcome::Done) {
        return ProtectionResult{unlocked.outcome, {}, {}};
    }
    const StoreKey& key = *unlocked.key;
    std::vector<std::string> unreadable = UnreadableProtectedFiles(store, key);
    if (!unreadable.empty()) {
        return ProtectionResult{ProtectionOutcome::UnreadableFiles, std::move(unreadable), {}};
    }
    const std::u16string& user = store.UserName();
    FileResult everyFile = RecodeAccountFiles(
        store, step,
        [&](std::span<const std::uint8_t> bytes, std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
            if (!ProtectedAccountFile::HasMarker(bytes)) {
                return std::nullopt;
            }
            const auto record = ProtectedRecordOf(bytes, name, key, user);
            if (!record) {
                return std::nullopt;
            }
            return WriteAccountFile(*record, user);
        });
    // Only once every account file reads without the key may the key go.
    if (!everyFile) {
        store.UseStoreKey(std::move(unlocked.key));
        return FailedWith(std::move(everyFile));
    }
    // A store without protection keeps no remembered sites: it asks before no fill.
    Announce(step, FillPermissions::kFileName);
    if (FileResult removed = RemoveRegularFile(store.GetFolders().data / FillPermissions::kFileName); !removed) {
        store.UseStoreKey(std::move(unlocked.key));
        return FailedWith(std::move(removed));
    }
    store.UseStoreKey(std::nullopt);
    Announce(step, ProtectionKeyFile::kFileName);
    if (FileResult removed = RemoveRegularFile(ProtectionKeyFile::PathIn(store.GetFolders().data)); !removed) {
        return FailedWith(std::move(removed));
    }
    return ProtectionResult{ProtectionOutcome::Done, {}, {}};
}

ProtectionResult ChangeMasterPassword(AccountStore& store, const SecretBuffer& oldPassword,
                                      const SecretBuffer& newPassword, KeyDerivationCost cost,
                                      const ProtectionStep& step)
{
    const StoreLock lock = store.LockStore();
    const StoredCacheForgotten forgotten(store);
    const std::filesystem::path& data = store.GetFolders().data;
    const std::filesystem::path path = ProtectionKeyFile::PathIn(data);
    OpenedKeyFile opened = OpenForChange(data, oldPassword, newPassword);
    if (opened.outcome != ProtectionOutcome::Done) {
        return ProtectionResult{opened.outcome, {}, {}};
    }
    ProtectionKeyFile::Unwrapped& keys = opened.unwrapped;
    const StoreId storeId = keys.storeId;
    if (opened.openedWithNew && !keys.retiringKey) {
        // A change to this very password that finished; nothing is left to do.
        store.UseStoreKey(StoreKey::Hold(std::move(*keys.dataKey), storeId, keys.keyId));
        return ProtectionResult{ProtectionOutcome::Done, {}, {}};
    }
    // The key the files end under, and the one they are re-encrypted from.
    std::optional<SecretBuffer> newKey;
    std::optional<SecretBuffer> oldKey;
    DataKeyId newKeyId{};
    const bool resuming = keys.retiringKey.has_value();
    if (resuming) {
        newKey = std::move(keys.dataKey);
        oldKey = std::move(keys.retiringKey);
        newKeyId = keys.keyId;
    } else {
        newKey = ProtectionKeyFile::NewDataKey();
        oldKey = std::move(keys.dataKey);
        newKeyId = ProtectionKeyFile::NewId();
    }
    if (!newKey || !oldKey) {
        return ProtectionResult{ProtectionOutcome::Failed, {}, {}};
    }
    auto newCopy = CopyOfKey(*newKey);
    auto oldCopy = CopyOfKey(*oldKey);
    auto lastCopy = CopyOfKey(*newKey);
    if (!newCopy || !oldCopy || !lastCopy) {
        return ProtectionResult{ProtectionOutcome::Failed, {}, {}};
    }
    const std::optional<StoreKey> both =
        StoreKey::HoldWithRetiring(std::move(*newCopy), std::move(*oldCopy), storeId, newKeyId);
    const std::optional<StoreKey> newOnly = StoreKey::Hold(std::move(*lastCopy), storeId, newKeyId);
    if (!both || !newOnly) {
        return ProtectionResult{ProtectionOutcome::Failed, {}, {}};
    }
    std::vector<std::string> unreadable = UnreadableProtectedFiles(store, *both);
    if (!unreadable.empty()) {
        return ProtectionResult{ProtectionOutcome::UnreadableFiles, std::move(unreadable), {}};
    }

    // 1. Both keys under the new password: from now on the new password opens
    // the store whole, whichever key each file is under.
    std::optional<ProtectionKeyFile> during;
    std::shared_ptr<const SecretBuffer> wrappingKey;
    if (resuming) {
        during = std::move(opened.file);
        wrappingKey = opened.openedWithNew ? keys.wrappingKey : nullptr;
    } else {
        during =
            ProtectionKeyFile::Wrap(ProtectionKeyFile::Keys{*newKey, storeId, newKeyId, &*oldKey}, newPassword, cost);
        if (!during) {
            return ProtectionResult{ProtectionOutcome::Failed, {}, {}};
        }
        Announce(step, ProtectionKeyFile::kFileName);
        if (const WriteResult written = during->WriteTo(path); !written) {
            return FailedOn(path, written.cause);
        }
        wrappingKey = during->WrappingKey();
    }

    // 2. Every protected file under the new key; those already there stay as they are.
    const std::u16string& user = store.UserName();
    FileResult everyFile = RecodeAccountFiles(
        store, step,
        [&](std::span<const std::uint8_t> bytes, std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
            if (!ProtectedAccountFile::HasMarker(bytes) || ProtectedRecordOf(bytes, name, *newOnly, user)) {
                return std::nullopt;
            }
            const auto record = ProtectedRecordOf(bytes, name, *both, user);
            return record ? WriteStoredAccountFile(*record, user, &*newOnly, NameWithoutDatExtension(name))
                          : std::nullopt;
        });
    // The browser's remembered sites are as secret as the accounts and go
    // under the new key with them.
    Announce(step, FillPermissions::kFileName);
    if (!everyFile) {
        store.UseStoreKey(both->Copy());
        return FailedWith(std::move(everyFile));
    }
    if (const WriteResult resealed = FillPermissions(data, *both).ResealUnderNewKey(); !resealed) {
        store.UseStoreKey(both->Copy());
        return FailedOn(data / FillPermissions::kFileName, resealed.cause);
    }

    // 3. The old key goes. A change resumed with the old password as the new
    // one's stand-in derives the new password's key now.
    const ProtectionKeyFile::Keys last{*newKey, storeId, newKeyId, nullptr};
    const std::optional<ProtectionKeyFile> after =
        wrappingKey ? during->WrapAgain(last, *wrappingKey) : ProtectionKeyFile::Wrap(last, newPassword, cost);
    if (!after) {
        store.UseStoreKey(both->Copy());
        return ProtectionResult{ProtectionOutcome::Failed, {}, {}};
    }
    Announce(step, ProtectionKeyFile::kFileName);
    if (const WriteResult written = after->WriteTo(path); !written) {
        store.UseStoreKey(both->Copy());
        return FailedOn(path, written.cause);
    }
    store.UseStoreKey(newOnly->Copy());
    return ProtectionResult{ProtectionOutcome::Done, {}, {}};
}

} // namespace lk
