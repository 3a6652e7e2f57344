#include "core/transfer/ImportBounds.h"

#include "core/store/AccountLine.h"
#include "core/store/AccountRecord.h"
#include "core/transfer/CsvReader.h"
#include "core/transfer/TransferText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace lk {
namespace {

bool IsBlank(const std::vector<std::string>& row)
{
    return std::all_of(row.begin(), row.end(), [](const std::string& field) { return field.empty(); });
}

} // namespace

ImportBound CheckCsvBounds(std::string_view text)
{
    CsvReader reader(text);
    std::size_t accounts = 0;
    for (bool header = true; const auto row = reader.NextRow(); header = false) {
        if (reader.LastRowWasCut()) {
            return ImportBound::RowTooWide;
        }
        if (!header && !IsBlank(*row) && ++accounts > kMostImportedAccounts) {
            return ImportBound::TooManyAccounts;
        }
    }
    return ImportBound::Within;
}

ImportBound CheckAccountLineBounds(std::u16string_view text)
{
    // Nearly every file has fewer lines than the bound: then no line needs parsing.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n'));
    if (lines <= kMostImportedAccounts) {
        return ImportBound::Within;
    }
    // A comment that held a line break splits its account over several lines,
    // which never parse; only lines that bring an account count.
    AccountRecord record;
    std::size_t accounts = 0;
    for (std::size_t position = 0, feed; (feed = text.find(u'\n', position)) != std::u16string_view::npos;
         position = feed + 1) {
        record = AccountRecord();
        if (ParseAccountLine(text.substr(position, feed + 1 - position), record) && IsTransferred(record) &&
            ++accounts > kMostImportedAccounts) {
            return ImportBound::TooManyAccounts;
        }
    }
    return ImportBound::Within;
}

} // namespace lk
