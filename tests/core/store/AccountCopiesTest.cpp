/*
 * Tests how stray account files are told apart from the account files they copy. IsAccountFileOf
 * matches a file name against a stem by exact, case-sensitive comparison. SetCopiesApart takes the
 * loaded records, the strays (a record index and a file name each) and a lookup from a stem to the
 * index of its account record. It gives back the copies found and the indexes of the accounts it
 * changed, and it sets the records it took as copies to null in the caller's vector.
 * IsMergeableCopy and HoldsTheSameFields compare an account with a copy, and the rows below allow
 * only the use count and the sort index to differ.
 */
#include "core/store/AccountCopies.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

// One file name and stem, with whether that name is the stem's own account file.
struct FileOfStemCase
{
    const char* name;
    std::string_view fileName;
    std::string_view stem;
    bool isAccountFile;
};

class AccountFileOfStem : public testing::TestWithParam<FileOfStemCase>
{};

TEST_P(AccountFileOfStem, OnlyTheStemFollowedByDatIsTheAccountFile)
{
    // Only the stem followed by ".dat" in lower case matches: "111.DAT", "1111.dat" and a bare
    // "111" do not.
    EXPECT_EQ(IsAccountFileOf(GetParam().fileName, GetParam().stem), GetParam().isAccountFile);
}

INSTANTIATE_TEST_SUITE_P(AccountCopies, AccountFileOfStem,
                         testing::Values(FileOfStemCase{"itsOwnFile", "111.dat", "111", true},
                                         FileOfStemCase{"syncthingCopy",
                                                        "111.sync-conflict-20240131-235959-ABCDEFG.dat", "111", false},
                                         FileOfStemCase{"anotherStem", "112.dat", "111", false},
                                         FileOfStemCase{"capitalExtension", "111.DAT", "111", false},
                                         FileOfStemCase{"longerStem", "1111.dat", "111", false},
                                         FileOfStemCase{"noExtension", "111", "111", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every record gets the same account name, so records differ only by stem, comment and use count.
std::unique_ptr<AccountRecord> Record(std::string_view stem, std::u16string_view comment, std::uint32_t uses)
{
    auto record = std::make_unique<AccountRecord>();
    record->AccountName = u"Bank";
    record->FileStem = stem;
    record->Comment = comment;
    record->UseCount = uses;
    return record;
}

TEST(AccountCopies, CopiesLeaveTheRecordsWhateverSideOfTheirAccountTheyLie)
{
    std::vector<std::unique_ptr<AccountRecord>> records;
    records.push_back(Record("111", u"same", 9));  // "111 (conflicted copy 2024-01-31).dat"
    records.push_back(Record("111", u"same", 2));  // "111.dat"
    records.push_back(Record("111", u"other", 1)); // "backup.dat"
    records.push_back(Record("222", u"alone", 4)); // "renamed.dat": no 222.dat
    // The strays point into `records` by index: records 0, 2 and 3 came from strays, and record 1
    // came from 111.dat itself.
    const std::vector<StrayRecord> strays{
        {0, "111 (conflicted copy 2024-01-31).dat"}, {2, "backup.dat"}, {3, "renamed.dat"}};

    // As the load finds them by name: only 111.dat is an account file.
    const CopiesSetApart apart = SetCopiesApart(records, strays, [](std::string_view stem) {
        // Only stem 111 has an account record (index 1), so the stray holding stem 222 has no
        // account to be a copy of.
        return stem == "111" ? std::optional<std::size_t>(1) : std::nullopt;
    });
    const std::vector<AccountCopy>& copies = apart.copies;
    // Only account 1 changed: it took the copy's use count of 9 over its own 2 and was marked in
    // conflict.
    EXPECT_EQ(apart.changedAccounts, std::vector<std::size_t>{1});

    // Both strays of stem 111 are copies, in the order of `strays`: the one with the same comment
    // is the same account, and "backup.dat" with another comment is not.
    ASSERT_EQ(copies.size(), 2U);
    EXPECT_EQ(copies[0].fileName, "111 (conflicted copy 2024-01-31).dat");
    EXPECT_TRUE(copies[0].sameAccount);
    EXPECT_EQ(copies[1].fileName, "backup.dat");
    EXPECT_FALSE(copies[1].sameAccount);
    EXPECT_EQ(copies[1].stem, "111");
    // Records taken as copies are set to null, while record 3 with no account of its own stays a
    // record and is not in conflict.
    EXPECT_EQ(records[0], nullptr);
    EXPECT_EQ(records[2], nullptr);
    ASSERT_NE(records[1], nullptr);
    EXPECT_EQ(records[1]->UseCount, 9U);
    EXPECT_TRUE(records[1]->InConflict);
    ASSERT_NE(records[3], nullptr);
    EXPECT_FALSE(records[3]->InConflict);
}

TEST(AccountCopies, ACopyReadInAnotherFormIsNeverMergeable)
{
    const auto account = Record("111", u"same", 1);
    auto copy = Record("111", u"same", 5);
    EXPECT_TRUE(IsMergeableCopy(*account, *copy));
    copy->NotProtected = true;
    // Once the copy is marked NotProtected, it is no longer mergeable, even with every field the
    // same.
    EXPECT_FALSE(IsMergeableCopy(*account, *copy));
}

TEST(AccountCopies, AnAccountFileWhoseLineNamesAnotherStemIsNoAccountOfTheCopy)
{
    std::vector<std::unique_ptr<AccountRecord>> records;
    records.push_back(Record("222", u"moved", 1)); // "111.dat", its line naming 222
    // The lookup sends stem 111 to index 0, but the record there names stem 222, so "backup.dat"
    // with stem 111 finds no account; no copies come out and no record is set to null.
    records.push_back(Record("111", u"stray", 1)); // "backup.dat"
    const CopiesSetApart apart =
        SetCopiesApart(records, {{0, "111.dat"}, {1, "backup.dat"}}, [](std::string_view stem) {
            return stem == "111" ? std::optional<std::size_t>(0) : std::nullopt;
        });
    EXPECT_TRUE(apart.copies.empty());
    EXPECT_NE(records[0], nullptr);
    EXPECT_NE(records[1], nullptr);
}

// A change made to a copy of the account, and whether the copy must stay mergeable after it.
struct CarriedDifference
{
    std::string_view caseName;
    void (*change)(AccountRecord&);
    bool mergeable;
};

class CopyDifference : public testing::TestWithParam<CarriedDifference>
{};

// The account as the form saves it: three slots in use, the fourth carried along.
TEST_P(CopyDifference, OnlyTheUseCountAndSortIndexMayDifferInAMergeableCopy)
{
    auto account = Record("111", u"same", 1);
    // SlotCount is 3 while slot 3 and the auxiliary texts hold values, so a change to any field
    // past the count must still make the copy differ.
    account->SlotCount = 3;
    account->Slots[3].Label = "TOTP";
    account->Slots[3].Value = "JBSWY3DPEHPK3PXP";
    account->Aux32 = "carried";
    account->Aux4 = "c";
    AccountRecord copy = *account;
    GetParam().change(copy);
    // Both predicates must give the same answer in every row.
    EXPECT_EQ(IsMergeableCopy(*account, copy), GetParam().mergeable);
    EXPECT_EQ(HoldsTheSameFields(*account, copy), GetParam().mergeable);
}

// Only the use count and the sort index may differ; a change to slot 3's value, label or flag, to
// either auxiliary text or to the comment makes the copy unmergeable.
INSTANTIATE_TEST_SUITE_P(
    AccountCopies, CopyDifference,
    testing::Values(
        CarriedDifference{"useCount", [](AccountRecord& r) { r.UseCount = 9; }, true},
        CarriedDifference{"sortIndex", [](AccountRecord& r) { r.SortIndex = 7; }, true},
        CarriedDifference{"slotBeyondTheCount", [](AccountRecord& r) { r.Slots[3].Value = "OTHERSECRET"; }, false},
        CarriedDifference{"labelBeyondTheCount", [](AccountRecord& r) { r.Slots[3].Label = "Other"; }, false},
        CarriedDifference{"flagBeyondTheCount", [](AccountRecord& r) { r.Slots[3].Flag = 1; }, false},
        CarriedDifference{"aux32", [](AccountRecord& r) { r.Aux32 = "other"; }, false},
        CarriedDifference{"aux4", [](AccountRecord& r) { r.Aux4 = "o"; }, false},
        CarriedDifference{"comment", [](AccountRecord& r) { r.Comment = u"other"; }, false}),
    [](const auto& info) { return std::string(info.param.caseName); });

} // namespace
} // namespace lk
