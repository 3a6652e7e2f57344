/*
 * Table-driven tests for two functions. IsConflictCopyName takes a file name (without ".dat") and
 * a stem, and must accept the name only when it is exactly that stem followed by one or more
 * conflict-copy suffixes in the recognised forms. ConflictCopyOriginal must recover the stem in
 * front of all such suffixes, or give nullopt. Each row's `name` becomes the generated test's
 * suffix through the lambda passed to INSTANTIATE_TEST_SUITE_P.
 */
#include "core/store/ConflictCopyName.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

struct NameCase
{
    // Becomes the generated test name, so it must be a valid identifier and unique within its
    // table.
    const char* name;
    std::string_view fileName; // without ".dat"
    std::string_view stem;
    bool conflictCopy;
};

class ConflictCopyNameTable : public ::testing::TestWithParam<NameCase>
{};

TEST_P(ConflictCopyNameTable, TellsACopysNameFromAnyOther)
{
    EXPECT_EQ(IsConflictCopyName(GetParam().fileName, GetParam().stem), GetParam().conflictCopy);
}

// Besides the accepted forms, the rows show that suffixes may repeat or mix kinds. Near misses are
// rejected: a missing or lower-case device code, a seven-digit date, a letter in the time, no
// blank before the words, no closing bracket, text after the suffix, or a plain "(copy)". The rows
// "anotherStem" and "aLongerStem" show the stem must match whole, not as a prefix. An empty stem
// is never a match.
INSTANTIATE_TEST_SUITE_P(
    ConflictCopyName, ConflictCopyNameTable,
    ::testing::Values(
        NameCase{"syncthing", "1330.sync-conflict-20240131-235959-ABCDEFG", "1330", true},
        NameCase{"syncthingOfAStemWithAFullStop", "a.b.sync-conflict-20240131-235959-ABCDEFG", "a.b", true},
        NameCase{"syncthingTwice", "1330.sync-conflict-20240131-235959-ABCDEFG.sync-conflict-20240201-000000-ZZ23456",
                 "1330", true},
        NameCase{"syncthingWithoutDevice", "1330.sync-conflict-20240131-235959", "1330", false},
        NameCase{"syncthingWithALowerCaseDevice", "1330.sync-conflict-20240131-235959-abcdefg", "1330", false},
        NameCase{"syncthingWithAShortDate", "1330.sync-conflict-2024013-235959-ABCDEFG", "1330", false},
        NameCase{"syncthingWithLettersInTheTime", "1330.sync-conflict-20240131-23595x-ABCDEFG", "1330", false},
        NameCase{"nextcloud", "1330 (conflicted copy 2024-01-31 235959)", "1330", true},
        NameCase{"nextcloudWithUser", "1330 (conflicted copy alice 2024-01-31 235959)", "1330", true},
        NameCase{"nextcloudWithAUserOfBlanksAndBrackets", "1330 (conflicted copy Al (ice) B 2024-01-31 235959)", "1330",
                 true},
        NameCase{"nextcloudWithoutTime", "1330 (conflicted copy alice 2024-01-31)", "1330", false},
        NameCase{"dropbox", "1330 (conflicted copy 2024-01-31)", "1330", true},
        NameCase{"dropboxOfADevice", "1330 (Alice's MacBook Pro's conflicted copy 2024-01-31)", "1330", true},
        NameCase{"dropboxOfANextcloudCopy", "1330 (conflicted copy 2024-01-31 235959) (conflicted copy 2024-02-01)",
                 "1330", true},
        NameCase{"dropboxWithoutBlankBeforeTheWords", "1330 (Aliceconflicted copy 2024-01-31)", "1330", false},
        NameCase{"dropboxWithoutClosingBracket", "1330 (conflicted copy 2024-01-31", "1330", false},
        NameCase{"theStemItself", "1330", "1330", false},
        NameCase{"anotherStem", "1331.sync-conflict-20240131-235959-ABCDEFG", "1330", false},
        NameCase{"aLongerStem", "13301.sync-conflict-20240131-235959-ABCDEFG", "1330", false},
        NameCase{"moreAfterTheCopysPart", "1330 (conflicted copy 2024-01-31) x", "1330", false},
        NameCase{"aHandMadeCopy", "1330 (copy)", "1330", false},
        NameCase{"anEmptyStem", ".sync-conflict-20240131-235959-ABCDEFG", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct OriginalCase
{
    const char* name;
    std::string_view fileName;
    // nullopt stands for a name that is no conflict copy, or one with nothing in front of its
    // first suffix.
    std::optional<std::string_view> original;
};

class ConflictCopyOriginalTable : public ::testing::TestWithParam<OriginalCase>
{};

// In "copyOfACopy" both suffixes are stripped and "1330" comes back, not "1330 (conflicted copy
// 2024-01-31)". "nothingBeforeThePart" shows that an empty original is reported as nullopt rather
// than as "".
TEST_P(ConflictCopyOriginalTable, IsTheShortestNameTheRestMakesACopyOf)
{
    EXPECT_EQ(ConflictCopyOriginal(GetParam().fileName), GetParam().original);
}

INSTANTIATE_TEST_SUITE_P(
    ConflictCopyName, ConflictCopyOriginalTable,
    ::testing::Values(OriginalCase{"syncthing", "1330.sync-conflict-20240131-235959-ABCDEFG", "1330"},
                      OriginalCase{"copyOfACopy", "1330 (conflicted copy 2024-01-31) (conflicted copy 2024-02-01)",
                                   "1330"},
                      OriginalCase{"nextcloudWithUser", "1330 (conflicted copy alice 2024-01-31 235959)", "1330"},
                      OriginalCase{"noCopy", "1330", std::nullopt},
                      OriginalCase{"nothingBeforeThePart", " (conflicted copy 2024-01-31)", std::nullopt},
                      OriginalCase{"empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lk
