/*
 * Reads whole texts through CsvReader and compares the rows with a table of expected results, then
 * checks the limit on fields per row. Each table case becomes its own named test. The bound tests
 * expect the reader to keep a row's first fields, flag the row as cut and then resume at the next
 * row.
 */
#include "core/transfer/CsvReader.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// NextRow is called until it returns an empty optional, so every row comes back in order, and an
// empty text gives no rows.
Rows ReadAll(std::string_view text)
{
    CsvReader reader(text);
    Rows rows;
    while (auto row = reader.NextRow()) {
        rows.push_back(std::move(*row));
    }
    return rows;
}

struct ReadCase
{
    const char* name;
    std::string_view text;
    Rows rows;
};

const ReadCase kReadCases[] = {
    {"EmptyTextHasNoRows", "", {}},
    {"OnlyAByteOrderMarkHasNoRows", "\xEF\xBB\xBF", {}},
    {"ByteOrderMarkIsNotPartOfTheFirstField", "\xEF\xBB\xBFname,url\n", {{"name", "url"}}},
    {"LineFeedEndsARow", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
    {"CarriageReturnLineFeedEndsARow", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
    {"LoneCarriageReturnEndsARow", "a,b\rc,d", {{"a", "b"}, {"c", "d"}}},
    {"LastRowWithoutLineBreak", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
    {"EmptyFieldsAreKept", ",a,,\n", {{"", "a", "", ""}}},
    {"BlankLineIsARowOfOneEmptyField", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
    {"QuotedCommaStaysInTheField", "\"a,b\",c\n", {{"a,b", "c"}}},
    {"DoubledQuoteIsOneQuote", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
    {"QuotedLineBreaksAreKeptAsWritten", "\"l1\nl2\r\nl3\",x\r\ny\r\n", {{"l1\nl2\r\nl3", "x"}, {"y"}}},
    {"QuotedEmptyField", "\"\",\"\"\n", {{"", ""}}},
    {"QuoteInsideAnUnquotedFieldIsKept", "ab\"c,d\n", {{"ab\"c", "d"}}},
    {"TextAfterAClosingQuoteBelongsToTheField", "\"ab\"cd,e\n", {{"abcd", "e"}}},
    {"OpenQuoteRunsToTheEnd", "a,\"b,c\nd", {{"a", "b,c\nd"}}},
    {"BlanksAroundFieldsAreKept", " a , b \n", {{" a ", " b "}}},
    {"EightBitTextPassesUnchanged", "n\xC3\xA4me,\xE2\x82\xAC\n", {{"n\xC3\xA4me", "\xE2\x82\xAC"}}},
};

class CsvReaderTest : public ::testing::TestWithParam<ReadCase>
{};

TEST_P(CsvReaderTest, ReadsRows)
{
    EXPECT_EQ(ReadAll(GetParam().text), GetParam().rows);
}

// The lambda turns each case's name into the generated test's suffix, so each name must be a valid
// test name.
INSTANTIATE_TEST_SUITE_P(Table, CsvReaderTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CsvReaderBoundTest, RowKeepsItsFirstFieldsAndTheNextRowIsReadWhole)
{
    // The limit here is 2, so the dropped third field is a quoted one that holds a line break. The
    // reader must still pass that break to find the row "f,g".
    CsvReader reader("a,b,\"c,\nd\",e\nf,g\n", 2);
    EXPECT_EQ(reader.NextRow(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(reader.LastRowWasCut());
    EXPECT_EQ(reader.NextRow(), (std::vector<std::string>{"f", "g"}));
    EXPECT_FALSE(reader.LastRowWasCut());
    EXPECT_EQ(reader.NextRow(), std::nullopt);
}

TEST(CsvReaderBoundTest, KeepsAThousandFieldsOfARowOfCommas)
{
    // A million commas make one row of a million and one empty fields. Only kMostFields come back,
    // and the row is marked as cut.
    const std::string commas(1'000'000, ',');
    CsvReader reader(commas);
    const auto row = reader.NextRow();
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->size(), CsvReader::kMostFields);
    EXPECT_TRUE(reader.LastRowWasCut());
    EXPECT_EQ(reader.NextRow(), std::nullopt);
}

} // namespace
} // namespace lk
