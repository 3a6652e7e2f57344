/*
 * Checks VisibleText against a table of input text and expected output: valid UTF-8 passes
 * unchanged, while control bytes, DEL, the byte 0x9b in both its two-byte UTF-8 form and alone,
 * and the backslash are each replaced by an escape. Each row runs as one instance of the
 * parameterised test.
 */
#include "cli/VisibleText.h"

#include <gtest/gtest.h>

namespace lk::cli {
namespace {

struct VisibleCase
{
    std::string_view text;
    std::string_view shown;
};

class VisibleTextTable : public testing::TestWithParam<VisibleCase>
{};

TEST_P(VisibleTextTable, NoControlCharacterReachesTheTerminal)
{
    EXPECT_EQ(VisibleText(GetParam().text), GetParam().shown);
}

// Escapes take the form \x and two lowercase hex digits; a backslash is doubled, so a \x already
// in the input cannot pass for one VisibleText made.
INSTANTIATE_TEST_SUITE_P(VisibleText, VisibleTextTable,
                         testing::Values(VisibleCase{"Bank", "Bank"},
                                         VisibleCase{"B\xc3\xa4nk \xe2\x82\xac", "B\xc3\xa4nk \xe2\x82\xac"},
                                         VisibleCase{"\x1b]0;owned\x07name", "\\x1b]0;owned\\x07name"},
                                         VisibleCase{"line\nfeed\rtab\t", "line\\x0afeed\\x0dtab\\x09"},
                                         VisibleCase{"del\x7f", "del\\x7f"},
                                         VisibleCase{"csi\xc2\x9b"
                                                     "31m",
                                                     "csi\\x9b31m"},
                                         VisibleCase{"lone\x9b"
                                                     "31m",
                                                     "lone\\x9b31m"},
                                         VisibleCase{"back\\slash", "back\\\\slash"}));

} // namespace
} // namespace lk::cli
