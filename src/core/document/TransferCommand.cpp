/*
 * Builds the file choosers of import and export and runs one export. The user picks a file, the
 * data folder is refused, and the bytes replace the file through an atomic replace. The list and
 * the form are refreshed at the end, after a cancel and after a written or failed export alike,
 * but not after a refusal.
 */
#include "core/document/TransferCommand.h"

#include "core/document/CReaderDoc.h"
#include "core/document/ExportTarget.h"
#include "core/platform/PrivateFile.h"
#include "core/platform/TextConversion.h"
#include "core/ports/Captions.h"
#include "core/ports/FormPort.h"
#include "core/transfer/TransferText.h"

#include <system_error>

namespace lk {
namespace {

DesktopPort::FileDialog TextFileDialog()
{
    DesktopPort::FileDialog dialog;
    dialog.defaultExtension = u"txt";
    dialog.initialName = u"*.txt";
    dialog.filter = u"File Type (*.txt)|*.txt|All Files (*.*)|*.*||";
    return dialog;
}

DesktopPort::FileDialog CsvFileDialog()
{
    DesktopPort::FileDialog dialog;
    dialog.defaultExtension = u"csv";
    dialog.initialName = u"*.csv";
    dialog.filter = u"CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||";
    return dialog;
}

std::u16string ExportedStatus(std::size_t accounts, const std::filesystem::path& file)
{
    // Wide converts the decimal count: 1 gives "Exported 1 account", 3 gives "Exported 3
    // accounts".
    std::u16string text = u"Exported " + Wide(std::to_string(accounts)) + (accounts == 1 ? u" account" : u" accounts");
    // The path's narrow string is widened with FromEightBit.
    text += u" to " + FromEightBit(file.string()) + u".";
    return text;
}

} // namespace

DesktopPort::FileDialog ImportFileDialog()
{
    return ForOpening(TextFileDialog());
}

DesktopPort::FileDialog ExportFileDialog()
{
    DesktopPort::FileDialog dialog = TextFileDialog();
    // Only the text export asks before creating a file; the CSV export returns the plain CSV
    // chooser.
    dialog.askBeforeCreating = true;
    return dialog;
}

DesktopPort::FileDialog CsvImportFileDialog()
{
    return ForOpening(CsvFileDialog());
}

DesktopPort::FileDialog CsvExportFileDialog()
{
    return CsvFileDialog();
}

void RefreshAndResetForm(CReaderDoc& document)
{
    document.RefreshAccounts();
    // When no form view is attached (nullptr), only the list is reloaded.
    if (document.m_pFormView != nullptr) {
        document.m_pFormView->OnInitialUpdate();
    }
}

WriteResult ReplaceExportFile(const std::filesystem::path& chosen, std::span<const std::uint8_t> bytes)
{
    // With an error_code, status does not throw; a target that does not exist yet passes both
    // tests below, so a new file is written.
    const std::filesystem::path target = ResolveExportTarget(chosen);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(target, error);
    if (std::filesystem::is_directory(status)) {
        return {std::make_error_code(std::errc::is_a_directory)};
    }
    // Something that exists but is not a regular file, such as a device or a pipe, is turned away
    // with invalid_argument before ReplaceFileAtomically is called.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return {std::make_error_code(std::errc::invalid_argument)};
    }
    return ReplaceFileAtomically(target, bytes);
}

TransferOutcome ExportToChosenFile(CReaderDoc& document, const DesktopPort::FileDialog& dialog,
                                   const ExportContents& contents)
{
    DesktopPort& desktop = document.Desktop();
    const std::optional<std::filesystem::path> chosen = desktop.ChooseFileToSave(dialog);
    if (!chosen) {
        RefreshAndResetForm(document);
        return TransferOutcome::Cancelled;
    }
    // This refusal returns without RefreshAndResetForm, so the form stays as it was and the user
    // can pick another file.
    if (IsInDataFolder(*chosen, document.GetFolders().data)) {
        desktop.ShowMessage(u"LedgerKeeper file is selected. Please retry...", kErrorCaption, DesktopPort::Owner::None);
        return TransferOutcome::Refused;
    }
    TransferOutcome outcome = TransferOutcome::Done;
    const AccountList& accounts = document.Store().WholeAccounts();
    // The count on the status line comes from the same list that contents turns into bytes.
    const std::size_t exported = CountTransferred(accounts);
    if (const WriteResult written = ReplaceExportFile(*chosen, contents(accounts)); !written) {
        desktop.ShowFailure(u"The export file could not be written.", written.cause, kErrorCaption,
                            DesktopPort::Owner::None);
        outcome = TransferOutcome::Failed;
    } else {
        desktop.ShowStatus(ExportedStatus(exported, *chosen));
    }
    RefreshAndResetForm(document);
    return outcome;
}

} // namespace lk
