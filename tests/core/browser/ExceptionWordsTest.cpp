/*
 * Tests that ExceptionWords gives the what() text of errors that quote no input. A JSON error
 * whose message quotes the parsed text is cut down to "JSON error " plus its id instead, so a
 * secret inside the input never reaches the words.
 */
#include "core/browser/ExceptionWords.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace lk {
namespace {

// A recognizable value, so the test can see whether a library message quotes the input.
constexpr const char* kSecret = "Hunter2-Secret";

TEST(ExceptionWords, KeepsTheWordsOfAnErrorThatQuotesNoText)
{
    const std::filesystem::filesystem_error error("remove", std::filesystem::path("/data/1.dat"),
                                                  std::make_error_code(std::errc::permission_denied));
    EXPECT_EQ(ExceptionWords(error), error.what());
    const std::bad_alloc outOfMemory;
    EXPECT_EQ(ExceptionWords(outOfMemory), outOfMemory.what());
    try {
        // Asking for a string from a number throws a type error that quotes no input, so its text
        // passes through unchanged.
        static_cast<void>(nlohmann::json(1).get<std::string>());
        FAIL() << "a number is no string";
    } catch (const nlohmann::json::exception& typeError) {
        EXPECT_EQ(ExceptionWords(typeError), typeError.what());
    }
}

TEST(ExceptionWords, GivesOnlyTheNumberOfAJsonErrorThatQuotesTheText)
{
    try {
        // A control character within a string stops the parser, which quotes the string read so far.
        [[maybe_unused]] const nlohmann::json parsed =
            nlohmann::json::parse(std::string("{\"password\": \"") + kSecret + "\x01\"}");
        FAIL() << "not JSON";
    } catch (const nlohmann::json::exception& error) {
        // Guards the premise: if the library stopped quoting the input, the check below would
        // prove nothing.
        ASSERT_NE(std::string(error.what()).find("Hunter"), std::string::npos) << "the library quotes the text";
        EXPECT_EQ(ExceptionWords(error), "JSON error " + std::to_string(error.id));
    }
    try {
        static_cast<void>(nlohmann::json(std::string(kSecret) + "\xff").dump());
        FAIL() << "not UTF-8";
    } catch (const nlohmann::json::exception& error) {
        // Dumping a string with an invalid UTF-8 byte throws error 316, which is also cut down to
        // its number.
        EXPECT_EQ(ExceptionWords(error), "JSON error 316");
    }
}

} // namespace
} // namespace lk
