#include "core/document/ListedFile.h"

#include "core/platform/TextConversion.h"
#include "core/protect/StoredAccountFile.h"
#include "core/store/AccountCopies.h"
#include "core/store/AccountLine.h"
#include "core/store/ConflictCopyName.h"
#include "core/store/FileStem.h"

namespace lk {
namespace {

// Whether the record read from `fileName` may be a copy of the account of
// `stem`. A line without a stem takes it from its file's name, up to the first
// full stop: "my.bank.dat" gives "my", which says nothing of "my.dat", so such a
// record is a copy only under a folder-sync tool's conflict copy name of the stem.
bool MayBeCopy(std::string_view fileName, std::string_view stem, bool stemFromName)
{
    if (IsAccountFileOf(fileName, stem)) {
        return false;
    }
    return !stemFromName || IsConflictCopyName(NameWithoutDatExtension(fileName), stem);
}

} // namespace

ListedFileYield ReadListedFile(std::span<const std::uint8_t> bytes, std::u16string_view userName, const StoreKey* key,
                               const std::string& name, AccountFileContent& content, AccountRecord& record, bool& stray)
{
    ReadStoredAccountFile(bytes, userName, key, name, content);
    if (content.protectedFormat && content.outcome == AccountFileOutcome::NotAccount) {
        return ListedFileYield::Unopened;
    }
    if (content.outcome == AccountFileOutcome::Short) {
        // A short file once hid every file listed after it; now it is only skipped.
        return ListedFileYield::Short;
    }
    // A combined file still here waits for its conversion at the next start.
    // Read as an account file, its first line would become an account named
    // after it, whose save would overwrite the accounts not yet converted.
    if (content.outcome != AccountFileOutcome::Text || EqualsIgnoringAsciiCase(name, kCombinedFileName) ||
        !ParseAccountLine(content.text, record)) {
        return ListedFileYield::Nothing;
    }
    const bool stemFromName = record.FileStem.empty();
    if (stemFromName) {
        const std::string stem = StemFromFileName(name);
        if (stem.empty()) {
            return ListedFileYield::Nothing;
        }
        record.FileStem = stem;
    }
    record.NotProtected = key != nullptr && !content.protectedFormat;
    record.LoadedFrom = name;
    stray = MayBeCopy(name, record.FileStem.view(), stemFromName);
    return ListedFileYield::Account;
}

} // namespace lk
