/*
 * Checks how Arguments reads a command's words. Each ParseCase gives the words and whether they
 * are read with Arguments::Leading or with the full constructor. Describe turns the result, or the
 * usage error, into one line, and the parameterized test compares that line with the row's
 * expected text. The rows cover values after a space or after '=', repeated options, '--', unknown
 * options, missing values and flags given a value.
 */
#include "cli/Arguments.h"

#include "cli/Command.h"

#include <gtest/gtest.h>

namespace lk::cli {
namespace {

// One test row; `title` also becomes the test's name.
struct ParseCase
{
    const char* title;
    std::vector<std::string> words;
    // What was read, as Describe writes it, or the usage error's message.
    std::string read;
    // True reads with Arguments::Leading. As the Leading rows show, that stops at the first
    // positional word and keeps everything after it, options included, as positionals.
    bool leading = false;
};

// The options and positional words read from `words`, in one line.
std::string Describe(const ParseCase& parse)
{
    // The output follows the order of these lists, not of the words. So {"--name", "A",
    // "--name=B"} prints "--name=B " once, and "-y" is printed after "--yes".
    const Arguments::Names values{"--name", "--url"};
    const Arguments::Names flags{"--yes", "-y"};
    try {
        const Arguments arguments =
            parse.leading ? Arguments::Leading(parse.words, values, flags) : Arguments(parse.words, values, flags);
        std::string read;
        for (const std::string& option : values) {
            if (const auto value = arguments.Value(option)) {
                read += option + "=" + *value + " ";
            }
        }
        for (const std::string& flag : flags) {
            if (arguments.Flag(flag)) {
                read += flag + " ";
            }
        }
        // Positionals are bracketed so that dash words stay visible: {"-Bank", "-"} gives
        // "[-Bank][-]".
        for (const std::string& word : arguments.Positional()) {
            read += "[" + word + "]";
        }
        return read;
    } catch (const UsageError& error) {
        // A usage error becomes "error: " plus its message, so a row can expect either a reading
        // or a refusal.
        return "error: " + error.message;
    }
}

class ArgumentsTest : public ::testing::TestWithParam<ParseCase>
{};

TEST_P(ArgumentsTest, ReadsTheWordsAsTheOptionsSay)
{
    EXPECT_EQ(Describe(GetParam()), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ArgumentsTest,
    ::testing::Values(
        ParseCase{"ValueAsNextWord", {"--name", "Bank"}, "--name=Bank "},
        ParseCase{"ValueAfterEquals",
                  {"--name=Bank", "--url=https://b.example/?a=b"},
                  "--name=Bank --url=https://b.example/?a=b "},
        ParseCase{"EmptyValueAfterEquals", {"--name="}, "--name= "},
        ParseCase{"EmptyValueAsNextWord", {"--name", ""}, "--name= "},
        ParseCase{"LastValueCounts", {"--name", "A", "--name=B"}, "--name=B "},
        ParseCase{"ValueMayLookLikeAnOption", {"--name", "--yes", "--url", "-x"}, "--name=--yes --url=-x "},
        ParseCase{"FlagsAndPositionalsInAnyOrder", {"Bank", "--yes", "Post", "-y"}, "--yes -y [Bank][Post]"},
        ParseCase{"SingleDashWordsArePositional", {"-Bank", "-"}, "[-Bank][-]"},
        ParseCase{"DoubleDashEndsTheOptions", {"--yes", "--", "--name", "-y"}, "--yes [--name][-y]"},
        ParseCase{"UnknownOption", {"Bank", "--bogus"}, "error: unknown option --bogus"},
        ParseCase{"UnknownOptionWithValue", {"--bogus=1"}, "error: unknown option --bogus"},
        ParseCase{"MissingValue", {"Bank", "--url"}, "error: option --url needs a value"},
        ParseCase{"FlagGivenAValue", {"--yes=no"}, "error: option --yes takes no value"},
        ParseCase{"LeadingStopsAtTheFirstPositional",
                  {"--name=N", "-y", "list", "--bogus", "--yes"},
                  "--name=N -y [list][--bogus][--yes]",
                  true},
        ParseCase{"LeadingDoubleDash", {"--", "--yes", "x"}, "[--yes][x]", true},
        ParseCase{"LeadingUnknownOption", {"--bogus", "list"}, "error: unknown option --bogus", true},
        ParseCase{"LeadingMissingValue", {"--name"}, "error: option --name needs a value", true}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.title); });

} // namespace
} // namespace lk::cli
