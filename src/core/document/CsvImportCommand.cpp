/*
 * Joins the CSV merge to the store and reports its outcome. MergeCsvFile hands the file's bytes as
 * text to MergeCsvAccounts, together with the store's whole list. It also passes a callback that
 * saves each batch of added records. SavedOrNot turns the save results into per-account flags and
 * records the first failure. ReportCsvImport then shows the summary and, if any account went
 * unsaved, that first failure.
 */
#include "core/document/CsvImportCommand.h"

#include "core/document/CReaderDoc.h"
#include "core/ports/Captions.h"

#include <string_view>

namespace lk {

std::vector<bool> SavedOrNot(const std::vector<FileResult>& results, std::optional<FileFailure>& notSaved)
{
    std::vector<bool> saved;
    saved.reserve(results.size());
    for (const FileResult& result : results) {
        saved.push_back(static_cast<bool>(result));
        // Once notSaved is filled it stays, so later batches never overwrite the first failure.
        if (!result && !notSaved) {
            notSaved = result.failure;
        }
    }
    return saved;
}

CsvImportCounts MergeCsvFile(CReaderDoc& document, std::span<const std::uint8_t> bytes,
                             std::optional<FileFailure>& notSaved)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return MergeCsvAccounts(text, document.Store().WholeAccounts(),
                            [&document, &notSaved](std::span<AccountRecord* const> added) {
                                return SavedOrNot(document.Store().SaveAccounts(added), notSaved);
                            });
}

TransferOutcome ReportCsvImport(CReaderDoc& document, const CsvImportCounts& counts,
                                const std::optional<FileFailure>& notSaved)
{
    DesktopPort& desktop = document.Desktop();
    desktop.ShowMessage(CsvImportSummary(counts), kImportSummaryCaption, DesktopPort::Owner::None);
    if (counts.notSaved != 0) {
        desktop.ShowFileFailure(kImportNotSavedMessage, notSaved, kErrorCaption, DesktopPort::Owner::None);
        return TransferOutcome::Failed;
    }
    return TransferOutcome::Done;
}

} // namespace lk
