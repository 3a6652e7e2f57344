#pragma once

#include "core/platform/PrivateFile.h"
#include "core/ports/DesktopPort.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

namespace lk {

class AccountList;
class CReaderDoc;

// How an import or an export ended.
enum class TransferOutcome
{
    Done,      // the file was written or read
    Cancelled, // the user cancelled the file chooser
    Refused,   // the data folder or a file in it was chosen; the refusal has been shown
    Failed,    // the file could not be written or read; the error has been shown
};

// Said once after an import some of whose accounts could not be written.
inline constexpr std::u16string_view kImportNotSavedMessage = u"Some accounts of the import file could not be saved.";

// The file chooser of Import (the file must exist) and of Export (the user is
// asked before a new file is created): text files first, then all files.
DesktopPort::FileDialog ImportFileDialog();
DesktopPort::FileDialog ExportFileDialog();
// The file choosers of Import CSV and Export CSV: CSV files first, then all files.
DesktopPort::FileDialog CsvImportFileDialog();
DesktopPort::FileDialog CsvExportFileDialog();

// Replaces the export file as a whole: the new text goes to a temporary file
// beside it and is renamed over it, so a crash or a full disk leaves the
// previous export (often the user's only backup) as it was. The file written
// is the one ResolveExportTarget names; what is not a regular file (a device,
// a pipe, a folder) is never replaced.
WriteResult ReplaceExportFile(const std::filesystem::path& chosen, std::span<const std::uint8_t> bytes);

// The end of every import and export that got past the refusal: the list is
// reloaded from the data folder, and the form, whose record the reload freed, is
// reset to an empty account.
void RefreshAndResetForm(CReaderDoc& document);

// The course every export takes: the user chooses a file with `dialog`; the
// data folder and everything in it are refused before anything else happens
// (an export there would replace the key file or an account file with plain
// text); the bytes that
// `contents` makes of the list replace the file whole (ReplaceExportFile); then
// the list is refreshed and the form reset, also when the user cancels. A file
// written is told on the status line with the number of accounts in it; one
// that could not be written is told with the system's reason.
using ExportContents = std::function<std::vector<std::uint8_t>(const AccountList&)>;
[[nodiscard]] TransferOutcome ExportToChosenFile(CReaderDoc& document, const DesktopPort::FileDialog& dialog,
                                                 const ExportContents& contents);

} // namespace lk
