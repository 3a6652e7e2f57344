#pragma once

#include "core/platform/FileFailure.h"
#include "core/protect/KeyDerivationCost.h"
#include "core/protect/SecretBuffer.h"
#include "core/protect/StoreKey.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

class AccountStore;

// Turning a store's protection on and off, changing its master password, and
// unlocking it. Each works on the store's data folder, one file at a time,
// so that a crash at any moment leaves a store that loads whole: the key file
// comes first when protection goes on and last when it goes off, and every
// account file is replaced atomically. Run again after a crash, each finishes
// what was cut short.
enum class ProtectionOutcome
{
    Done,
    WrongPassword,   // the key file is whole and the master password does not open it; nothing changed
    DamagedKeyFile,  // the key file is not one this program wrote, or a byte of it changed; nothing changed
    NotProtected,    // there is no key file to open or to remove; nothing changed
    KeyFileMissing,  // protected account files but no key file: nothing can be decrypted; nothing changed
    UnreadableFiles, // protected account files that the key does not open; nothing changed
    Failed,          // a file could not be written or removed; the store loads whole and the step can be run again
};

// An outcome, with UnreadableFiles the names of those files, and with Failed
// the file that could not be written or removed and why (none when no file was
// to blame: the system gave no random key, say).
struct ProtectionResult
{
    ProtectionOutcome outcome = ProtectionOutcome::Failed;
    std::vector<std::string> unreadableFiles;
    std::optional<FileFailure> failure;

    bool operator==(ProtectionOutcome other) const { return outcome == other; }
};

// Called before every change on the disk, with what is about to change (the
// key file's name or an account file's). Tests stop the process there to show
// that every such moment leaves a sound store.
using ProtectionStep = std::function<void(std::string_view file)>;

struct UnlockResult
{
    ProtectionOutcome outcome = ProtectionOutcome::NotProtected;
    std::optional<StoreKey> key; // with Done
};

// Opens the key file of the data folder with the master password. A key file
// whose checksum alone was damaged opens, and its checksum is mended.
UnlockResult UnlockStore(const std::filesystem::path& dataFolder, const SecretBuffer& masterPassword);

// Whether the data folder holds an account file in the protected format.
// Without a key file beside them, such files tell that the key file is missing.
bool HoldsProtectedAccountFiles(const std::filesystem::path& dataFolder);

// Writes the key file (a new random data key wrapped under `masterPassword` at
// `cost`), then rewrites every account file of the data folder that the user's
// name decodes in the protected format. The store keeps the data key. When
// the store has a key file already, the master password must open it, and the
// account files not yet protected are protected now.
ProtectionResult ProtectStore(AccountStore& store, const SecretBuffer& masterPassword, KeyDerivationCost cost,
                              const ProtectionStep& step = {});

// Rewrites every protected account file in the scrambled format, byte for byte
// what a store without protection writes, and deletes the key file last. It
// refuses, changing nothing, while any protected account file does not open
// with the key: once the key file is gone, nothing could ever open it again.
// The store keeps no key afterwards.
ProtectionResult UnprotectStore(AccountStore& store, const SecretBuffer& masterPassword,
                                const ProtectionStep& step = {});

// Changes the master password and with it the data key, so that an old copy of
// the key file with the old password opens nothing written from now on:
//   1. the key file holds a new data key and the old one, under `newPassword`;
//   2. every protected account file is re-encrypted under the new data key;
//   3. the key file holds the new data key alone.
// Killed before 1 the old password opens the store whole, after it the new one
// does (files not yet re-encrypted are read with the old key the key file still
// holds). Run again with the same passwords, it finishes what was cut short. It
// refuses, changing nothing, while any protected account file does not open.
// The store id stays; the store keeps the new data key.
ProtectionResult ChangeMasterPassword(AccountStore& store, const SecretBuffer& oldPassword,
                                      const SecretBuffer& newPassword, KeyDerivationCost cost,
                                      const ProtectionStep& step = {});

} // namespace lk
