#pragma once

#include "core/document/TransferCommand.h"
#include "core/platform/FileFailure.h"
#include "core/transfer/CsvImport.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lk {

class CReaderDoc;

// Import's way with a CSV file, in two steps around the store's lock. First,
// with the list just loaded afresh: every row's account that the store does not
// hold yet is added to the list and gets an account file.
// The first account that could not be saved goes to `notSaved`, for the report.
[[nodiscard]] CsvImportCounts MergeCsvFile(CReaderDoc& document, std::span<const std::uint8_t> bytes,
                                           std::optional<FileFailure>& notSaved);

// Then, once the store is free again: the user is told what was imported,
// already there, skipped and cut, and after that whether an account could not be
// saved, with the first one's file and why. Failed in that case, Done otherwise.
[[nodiscard]] TransferOutcome ReportCsvImport(CReaderDoc& document, const CsvImportCounts& counts,
                                              const std::optional<FileFailure>& notSaved);

// Whether each account of an import's batch was saved, as the merge asks; the
// first failure of all batches is kept in `notSaved`.
std::vector<bool> SavedOrNot(const std::vector<FileResult>& results, std::optional<FileFailure>& notSaved);

} // namespace lk
