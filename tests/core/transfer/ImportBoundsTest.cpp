/*
 * Checks the limits an import applies to its text: CheckCsvBounds for CSV and
 * CheckAccountLineBounds for account lines. Each table case places a text on one side of a limit
 * and expects Within, TooManyAccounts or RowTooWide. Only rows or lines that bring an account
 * count toward the account limit, and a quoted field counts as one field however many commas it
 * holds.
 */
#include "core/transfer/ImportBounds.h"

#include "core/store/AccountLine.h"
#include "core/store/AccountRecord.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

// Reserves the full size once, then appends the text the given number of times. Zero times gives
// an empty string.
std::string Repeated(std::string_view text, std::size_t times)
{
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

struct CsvBoundCase
{
    const char* name;
    std::string text;
    ImportBound bound;
};

// "a,b,c" plus 997 commas is 1000 fields; one comma more makes 1001 and RowTooWide. Rows of empty
// fields and blank lines add no accounts. The header of two million commas is too wide before any
// account row is read.
std::vector<CsvBoundCase> CsvBoundCases()
{
    const std::string header = "name,url,password\n";
    return {
        {"AsManyRowsAsTheBound", header + Repeated("a,b,c\n", kMostImportedAccounts), ImportBound::Within},
        {"OneRowMore", header + Repeated("a,b,c\n", kMostImportedAccounts + 1), ImportBound::TooManyAccounts},
        {"BlankRowsAreNoAccounts", header + Repeated(",,\n\n", kMostImportedAccounts) + "a,b,c\n", ImportBound::Within},
        {"RowOfAsManyFieldsAsKept", header + "a,b,c" + std::string(997, ',') + "\n", ImportBound::Within},
        {"RowOfOneFieldMore", header + "a,b,c" + std::string(998, ',') + "\n", ImportBound::RowTooWide},
        {"HeaderOfCommasAlone", std::string(2'000'000, ',') + "\nurl\n", ImportBound::RowTooWide},
        {"CommasInQuotesAreOneField", header + "\"" + std::string(5000, ',') + "\",b,c\n", ImportBound::Within},
    };
}

class CsvBoundsTest : public ::testing::TestWithParam<CsvBoundCase>
{};

TEST_P(CsvBoundsTest, CountsAccountRowsAndFields)
{
    EXPECT_EQ(CheckCsvBounds(GetParam().text), GetParam().bound);
}

INSTANTIATE_TEST_SUITE_P(Table, CsvBoundsTest, ::testing::ValuesIn(CsvBoundCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Formats one account named Mail. The test repeats that same line, so the check counts lines, not
// distinct names.
std::u16string AccountLine(std::u16string_view name)
{
    AccountRecord record;
    record.AccountName = name;
    record.Url = "https://a.example";
    record.Kind = kKindSaved;
    record.SlotCount = 1;
    return FormatAccountLine(record);
}

struct LineBoundCase
{
    const char* name;
    std::size_t accounts;
    std::size_t otherLines; // lines that bring no account: a comment's second line, say
    ImportBound bound;
};

const LineBoundCase kLineBoundCases[] = {
    {"AsManyAccountsAsTheBound", kMostImportedAccounts, 0, ImportBound::Within},
    {"OneAccountMore", kMostImportedAccounts + 1, 0, ImportBound::TooManyAccounts},
    {"LinesThatBringNoAccountDoNotCount", kMostImportedAccounts, 1000, ImportBound::Within},
};

class AccountLineBoundsTest : public ::testing::TestWithParam<LineBoundCase>
{};

TEST_P(AccountLineBoundsTest, CountsLinesThatBringAnAccount)
{
    const LineBoundCase& c = GetParam();
    const std::u16string line = AccountLine(u"Mail");
    std::u16string text;
    // 20 is the length of "second comment line\n", so the reserve covers the whole text.
    text.reserve(line.size() * c.accounts + 20 * c.otherLines);
    for (std::size_t i = 0; i < c.accounts; ++i) {
        text += line;
    }
    for (std::size_t i = 0; i < c.otherLines; ++i) {
        text += u"second comment line\n";
    }
    EXPECT_EQ(CheckAccountLineBounds(text), c.bound);
}

INSTANTIATE_TEST_SUITE_P(Table, AccountLineBoundsTest, ::testing::ValuesIn(kLineBoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lk
