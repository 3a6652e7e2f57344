#include "core/document/ImportCommand.h"

#include "core/document/CReaderDoc.h"
#include "core/document/CsvImportCommand.h"
#include "core/document/ExportTarget.h"
#include "core/platform/PrivateFile.h"
#include "core/ports/Captions.h"
#include "core/transfer/AccountImport.h"
#include "core/transfer/AccountLineText.h"
#include "core/transfer/CsvReader.h"
#include "core/transfer/ImportBounds.h"
#include "core/transfer/ImportFormat.h"

#include <optional>
#include <set>
#include <string>

namespace lk {
namespace {

// Far more than any store's export; a larger file is refused rather than read
// into memory.
constexpr std::size_t kMaxImportFileBytes = std::size_t{256} * 1024 * 1024;
constexpr std::u16string_view kNeitherFormatMessage =
    u"The file is neither an account export nor a CSV file with a header.";
constexpr std::u16string_view kTooManyAccountsMessage =
    u"The import file holds more than 100,000 accounts, more than one import takes in. Nothing was imported; "
    u"import the file in parts.";
constexpr std::u16string_view kRowTooWideMessage =
    u"The import file has a row of more than 1,000 fields, which no export of accounts has. Nothing was imported.";
static_assert(kMostImportedAccounts == 100'000 && CsvReader::kMostFields == 1'000, "the messages name the bounds");

std::u16string_view BoundMessage(ImportBound bound)
{
    return bound == ImportBound::RowTooWide ? kRowTooWideMessage : kTooManyAccountsMessage;
}

std::set<std::string, std::less<>> StemsOf(const AccountList& list)
{
    std::set<std::string, std::less<>> stems;
    for (const auto& record : list) {
        if (!record->FileStem.empty()) {
            stems.insert(record->FileStem.str());
        }
    }
    return stems;
}

std::string_view AsText(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Told once the store is free again, as the CSV import's summary is: what was
// imported, replaced, already there, skipped and cut, then whether an account
// could not be saved.
TransferOutcome ReportAccountLineImport(CReaderDoc& document, const AccountLineCounts& counts,
                                        const std::optional<FileFailure>& notSaved)
{
    DesktopPort& desktop = document.Desktop();
    desktop.ShowMessage(AccountLineImportSummary(counts), kImportSummaryCaption, DesktopPort::Owner::None);
    if (counts.notSaved != 0) {
        desktop.ShowFileFailure(kImportNotSavedMessage, notSaved, kErrorCaption, DesktopPort::Owner::None);
        return TransferOutcome::Failed;
    }
    return TransferOutcome::Done;
}

} // namespace

TransferOutcome ImportAccounts(CReaderDoc& document)
{
    return ImportAccountsWith(document, ImportFileDialog());
}

TransferOutcome ImportAccountsWith(CReaderDoc& document, const DesktopPort::FileDialog& dialog, ImportReading reading)
{
    DesktopPort& desktop = document.Desktop();
    const auto listAgain = [&document, reading] {
        if (reading == ImportReading::Afresh) {
            RefreshAndResetForm(document);
        }
    };
    const std::optional<std::filesystem::path> chosen = desktop.ChooseFileToOpen(dialog);
    if (!chosen) {
        listAgain();
        return TransferOutcome::Cancelled;
    }
    if (IsDataFolder(*chosen, document.GetFolders().data)) {
        desktop.ShowMessage(u"Invalid selection to LedgerKeeper import file. Please retry...", kBareErrorCaption,
                            DesktopPort::Owner::None);
        return TransferOutcome::Refused;
    }
    // Read only: importing needs no right to change the file. It is read before
    // the list is emptied, so the message below never shows while the form and
    // the trees still refer to records of an emptied list.
    // Anything but a regular file (a FIFO, a device) is refused without waiting.
    std::optional<std::vector<std::uint8_t>> bytes = ReadRegularFile(*chosen, kMaxImportFileBytes, LinkRule::Follow);
    if (!bytes) {
        desktop.ShowMessage(u"The import file could not be read.", kErrorCaption, DesktopPort::Owner::None);
        listAgain();
        return TransferOutcome::Failed;
    }
    const ImportFormat format = DetectImportFormat(*bytes);
    if (format == ImportFormat::Neither) {
        desktop.ShowMessage(kNeitherFormatMessage, kErrorCaption, DesktopPort::Owner::None);
        listAgain();
        return TransferOutcome::Failed;
    }
    // Account lines are read from their lines alone: the file's bytes go before
    // any account is added, so that the import holds the file only once.
    AccountLineText lines;
    if (format == ImportFormat::AccountLines) {
        lines = AccountLineText::FromFileBytes(*bytes);
        bytes.reset();
    }
    // Before anything is added: a file too large for one import changes nothing.
    const ImportBound bound =
        format == ImportFormat::Csv ? CheckCsvBounds(AsText(*bytes)) : CheckAccountLineBounds(lines);
    if (bound != ImportBound::Within) {
        desktop.ShowMessage(BoundMessage(bound), kErrorCaption, DesktopPort::Owner::None);
        listAgain();
        return TransferOutcome::Failed;
    }
    AccountList& list = document.Store().WholeAccounts();
    std::optional<CsvImportCounts> csv;
    std::optional<AccountLineCounts> accountLines;
    std::optional<FileFailure> notSaved;
    {
        // One store operation: what another process saves meanwhile is either
        // in the list the lines are compared with, or saved after the import.
        const StoreLock lock = document.Store().LockStore();
        if (reading == ImportReading::Afresh) {
            list.Clear();
            document.Store().LoadAllAccounts(list);
        }
        if (format == ImportFormat::Csv) {
            csv = MergeCsvFile(document, *bytes, notSaved);
        } else {
            // A failed save leaves the account out of the store: the refresh
            // below reloads the list from the account files.
            // A line may write over the file of a listed account only: the
            // summary names what it replaced.
            const std::set<std::string, std::less<>> listed = StemsOf(list);
            accountLines =
                MergeAccountLines(lines, list, [&document, &listed, &notSaved](std::span<AccountRecord* const> added) {
                    return SavedOrNot(document.Store().SaveAccounts(added, listed), notSaved);
                });
        }
    }
    // The file is let go before the list is read again.
    bytes.reset();
    lines = AccountLineText();
    // Told once the store is free again, since the user may take their time,
    // and once the trees and the form hold the refreshed list, so that the
    // window behind the summary shows what was imported and refers to no
    // record of the emptied list.
    listAgain();
    return csv ? ReportCsvImport(document, *csv, notSaved) : ReportAccountLineImport(document, *accountLines, notSaved);
}

void CReaderDoc::OnImport()
{
    // The handler has no result: every failure has been shown to the user.
    static_cast<void>(ImportAccounts(*this));
}

void CReaderDoc::OnImportCsv()
{
    static_cast<void>(ImportAccountsWith(*this, CsvImportFileDialog()));
}

} // namespace lk
