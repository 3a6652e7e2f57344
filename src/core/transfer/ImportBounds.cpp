#include "core/transfer/ImportBounds.h"

#include "core/store/AccountLine.h"
#include "core/store/AccountRecord.h"
#include "core/transfer/AccountLineText.h"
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

ImportBound CheckAccountLineBounds(const AccountLineText& lines)
{
    // Nearly every file has fewer lines than the bound: then no line needs parsing.
    if (lines.Count() <= kMostImportedAccounts) {
        return ImportBound::Within;
    }
    // A comment that held a line break splits its account over several lines,
    // which never parse; only lines that bring an account count.
    AccountRecord record;
    std::u16string room;
    std::size_t accounts = 0;
    for (std::size_t i = 0; i < lines.Count(); ++i) {
        record = AccountRecord();
        if (ParseAccountLine(lines.Line(i, room), record) && IsTransferred(record) &&
            ++accounts > kMostImportedAccounts) {
            return ImportBound::TooManyAccounts;
        }
    }
    return ImportBound::Within;
}

ImportBound CheckAccountLineBounds(std::u16string_view text)
{
    return CheckAccountLineBounds(AccountLineText(text));
}

} // namespace lk
