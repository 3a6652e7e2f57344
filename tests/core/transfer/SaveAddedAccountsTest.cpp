#include "core/transfer/SaveAddedAccounts.h"

#include "core/document/DocumentFixture.h"
#include "core/store/AccountLine.h"
#include "core/store/AccountList.h"
#include "core/transfer/AccountImport.h"
#include "core/transfer/CsvImport.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

using test::AccountTexts;
using test::MakeAccount;

// ---- Saving in batches

struct BatchCase
{
    std::size_t accounts;
    std::size_t batchSize;
    std::vector<std::size_t> calls; // the number of accounts each call of the saver is given
};

class SaveInBatchesTest : public ::testing::TestWithParam<BatchCase>
{};

TEST_P(SaveInBatchesTest, GivesEveryAccountOnceInOrder)
{
    const BatchCase& c = GetParam();
    std::vector<AccountRecord> records(c.accounts);
    std::vector<AccountRecord*> added;
    added.reserve(records.size());
    for (AccountRecord& record : records) {
        added.push_back(&record);
    }
    std::vector<std::size_t> calls;
    std::vector<AccountRecord*> given;
    const std::vector<bool> saved = SaveInBatches(
        [&](std::span<AccountRecord* const> batch) {
            calls.push_back(batch.size());
            given.insert(given.end(), batch.begin(), batch.end());
            // Every other account of the whole is saved.
            std::vector<bool> answers;
            for (AccountRecord* record : batch) {
                answers.push_back((record - records.data()) % 2 == 0);
            }
            return answers;
        },
        added, c.batchSize);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(given, added);
    ASSERT_EQ(saved.size(), c.accounts);
    for (std::size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(saved[i], i % 2 == 0) << i;
    }
}

const BatchCase kBatchCases[] = {
    {0, 3, {}},        {1, 3, {1}},       {2, 3, {2}},
    {3, 3, {3}},       {4, 3, {3, 1}},    {6, 3, {3, 3}},
    {7, 3, {3, 3, 1}}, {3, 1, {1, 1, 1}}, {5, 0, {1, 1, 1, 1, 1}}, // a batch holds at least one account
};

INSTANTIATE_TEST_SUITE_P(Table, SaveInBatchesTest, ::testing::ValuesIn(kBatchCases));

TEST(SaveInBatchesTest, AShortAnswerSavedNoneOfTheRestOfItsBatch)
{
    std::vector<AccountRecord> records(5);
    std::vector<AccountRecord*> added;
    added.reserve(records.size());
    for (AccountRecord& record : records) {
        added.push_back(&record);
    }
    int call = 0;
    const std::vector<bool> saved = SaveInBatches(
        [&call](std::span<AccountRecord* const> batch) {
            // The first batch is answered for one account only.
            return std::vector<bool>(++call == 1 ? 1 : batch.size(), true);
        },
        added, 2);
    EXPECT_EQ(saved, (std::vector<bool>{true, false, true, true, true}));
}

// ---- Imports saved in batches decide as one batch would

// A saver that writes nothing for the accounts named "Fails", and records the
// size of each batch and whether every added account was in the list by then.
struct BatchingSaver
{
    // `addedInAll` accounts are to be appended to `list` as it is now.
    BatchingSaver(const AccountList& list_, std::size_t addedInAll_)
        : list(list_), listedBefore(list_.GetCount()), addedInAll(addedInAll_)
    {}

    const AccountList& list;
    std::ptrdiff_t listedBefore;
    std::size_t addedInAll;
    std::vector<std::size_t> calls;
    bool allListedFirst = true;

    std::vector<bool> operator()(std::span<AccountRecord* const> batch)
    {
        calls.push_back(batch.size());
        allListedFirst = allListedFirst && list.GetCount() == listedBefore + static_cast<std::ptrdiff_t>(addedInAll);
        std::vector<bool> saved;
        for (const AccountRecord* record : batch) {
            saved.push_back(record->AccountName.str() != u"Fails");
        }
        return saved;
    }

    // Every account added was given once, in batches of at most `batchSize`.
    void ExpectEveryAccountGivenInBatchesOf(std::size_t batchSize) const
    {
        std::size_t given = 0;
        for (const std::size_t size : calls) {
            EXPECT_LE(size, batchSize);
            given += size;
        }
        EXPECT_EQ(given, addedInAll);
    }
};

std::vector<std::u16string> Names(const AccountList& list)
{
    std::vector<std::u16string> names;
    for (const auto& record : list) {
        names.push_back(record->AccountName.str());
    }
    return names;
}

class ImportBatchSizeTest : public ::testing::TestWithParam<std::size_t>
{};

TEST_P(ImportBatchSizeTest, CsvImportCountsAsOneBatchWould)
{
    // Six accounts added (one of them not saved), a row already there, a row skipped.
    const std::string text = "name,url,password\n"
                             "A,a.example,1\nB,b.example,2\nA,a.example,1\n,,x\nFails,f.example,3\n"
                             "C,c.example,4\nD,d.example,5\nE,e.example," +
                             std::string(70, 'p') + "\n";
    AccountList inOne;
    const CsvImportCounts expected = MergeCsvAccounts(
        text, inOne, [](std::span<AccountRecord* const> added) { return std::vector<bool>(added.size(), true); },
        kAccountsSavedTogether);

    AccountList list;
    list.Add(std::make_unique<AccountRecord>(MakeAccount(AccountTexts{u"Held", "h.example"})));
    BatchingSaver saver(list, 6);
    const CsvImportCounts counts = MergeCsvAccounts(
        text, list, [&saver](std::span<AccountRecord* const> added) { return saver(added); }, GetParam());
    CsvImportCounts withOneNotSaved = expected;
    --withOneNotSaved.imported;
    ++withOneNotSaved.notSaved;
    EXPECT_EQ(counts, withOneNotSaved);
    EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"Held", u"A", u"B", u"Fails", u"C", u"D", u"E"}));
    EXPECT_TRUE(saver.allListedFirst) << "every row is read before the first save";
    saver.ExpectEveryAccountGivenInBatchesOf(GetParam());
}

TEST_P(ImportBatchSizeTest, AccountLineImportCountsAsOneBatchWould)
{
    AccountRecord held = MakeAccount(AccountTexts{u"Held", "h.example"});
    held.FileStem = "held";
    AccountRecord replacing = MakeAccount(AccountTexts{u"Held again", "h2.example"});
    replacing.FileStem = "held";
    std::u16string text;
    for (const AccountTexts& texts :
         {AccountTexts{u"A", "a.example"}, AccountTexts{u"B", "b.example"}, AccountTexts{u"A", "a.example"},
          AccountTexts{u"Fails", "f.example"}, AccountTexts{u"C", "c.example"}}) {
        text += FormatAccountLine(MakeAccount(texts));
    }
    text += FormatAccountLine(replacing) + u"no account\n";

    AccountList list;
    list.Add(std::make_unique<AccountRecord>(held));
    BatchingSaver saver(list, 5);
    const AccountLineCounts counts = MergeAccountLines(
        text, list, [&saver](std::span<AccountRecord* const> added) { return saver(added); }, GetParam());
    AccountLineCounts expected;
    expected.imported = 3;
    expected.replaced = 1;
    expected.replacedNames = {u"Held"};
    expected.alreadyThere = 1;
    expected.skipped = 1;
    expected.notSaved = 1;
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"Held", u"A", u"B", u"Fails", u"C", u"Held again"}));
    EXPECT_TRUE(saver.allListedFirst) << "every line is read before the first save";
    saver.ExpectEveryAccountGivenInBatchesOf(GetParam());
}

// Batches of one, of sizes that end inside and at the end of the accounts
// added, and one batch for all.
INSTANTIATE_TEST_SUITE_P(Sizes, ImportBatchSizeTest, ::testing::Values(1, 2, 4, 5, 6, kAccountsSavedTogether));

} // namespace
} // namespace lk
