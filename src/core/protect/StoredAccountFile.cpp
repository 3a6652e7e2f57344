/*
 * Chooses, file by file, between the protected format and the scrambled one. A read decrypts only
 * when a store key is given and the bytes carry the protected marker; otherwise it unscrambles
 * with the user's name. A write is protected only when there is a key and the store's own form is
 * asked for.
 */
#include "core/protect/StoredAccountFile.h"

#include "core/platform/WipeMemory.h"
#include "core/protect/ProtectedAccountFile.h"

namespace lk {
namespace {

// A protected file under the data key, or else, while a change of master
// password is unfinished, under the key it replaces.
AccountFileContent ReadProtected(std::span<const std::uint8_t> bytes, const StoreKey& key, std::string_view fileName)
{
    AccountFileContent content = ProtectedAccountFile::Read(bytes, key, fileName);
    // Only NotAccount falls back to the replaced key; any other outcome under the current data key
    // is returned as it is.
    if (content.outcome == AccountFileOutcome::NotAccount && key.Retiring() != nullptr) {
        return ProtectedAccountFile::Read(bytes, *key.Retiring(), fileName);
    }
    return content;
}

} // namespace

AccountFileContent ReadStoredAccountFile(std::span<const std::uint8_t> bytes, std::u16string_view userName,
                                         const StoreKey* key, std::string_view fileName)
{
    AccountFileContent content;
    ReadStoredAccountFile(bytes, userName, key, fileName, content);
    return content;
}

void ReadStoredAccountFile(std::span<const std::uint8_t> bytes, std::u16string_view userName, const StoreKey* key,
                           std::string_view fileName, AccountFileContent& content)
{
    // Without a key a marked file is never decrypted; it falls through to the scrambled reader.
    if (key != nullptr && ProtectedAccountFile::HasMarker(bytes)) {
        // The text about to be dropped is the last file's: passwords in plain text.
        WipeMemory(content.text.data(), content.text.size() * sizeof(char16_t));
        content = ReadProtected(bytes, *key, fileName);
        return;
    }
    ReadAccountFile(bytes, userName, content);
    // Set after the read, since ReadAccountFile resets it to false: it flags a file that fails as
    // scrambled but looks protected.
    content.protectedFormat =
        content.outcome == AccountFileOutcome::NotAccount && ProtectedAccountFile::LooksProtected(bytes);
}

std::optional<std::vector<std::uint8_t>> WriteStoredAccountFile(const AccountRecord& record,
                                                                std::u16string_view userName, const StoreKey* key,
                                                                std::string_view fileStem, StoredForm form)
{
    if (key != nullptr && form == StoredForm::AsTheStoreWrites) {
        return ProtectedAccountFile::Write(record, *key, fileStem);
    }
    return WriteAccountFile(record, userName);
}

} // namespace lk
