// The ordering passes against the plain insertion pass they stand for, on many
// random lists: same order, same SortIndex values.
#include "core/store/AccountList.h"
#include "core/store/AccountOrder.h"
#include "core/store/OrderingTable.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace lk {
namespace {

using KeyLess = std::function<bool(const AccountRecord&, const AccountRecord&)>;

// The insertion pass as the list's users know it: for i = 1 .. n-1 the entry at
// i gets SortIndex i and, unless hidden, is moved in front of the first entry
// before it that is not hidden and that it must come before.
void InsertionPass(AccountList& list, const KeyLess& comesFirst)
{
    const std::ptrdiff_t n = list.GetCount();
    if (n <= 1) {
        return;
    }
    // The loop starts at 1, so the first entry keeps whatever SortIndex it had (Make gives it a
    // random one), and the passes under test must do the same. Moving entry i to j only shifts
    // j..i−1 up by one, so the next i is always the next unprocessed entry.
    for (std::ptrdiff_t i = 1; i < n; ++i) {
        AccountRecord* p = list.GetAt(i);
        p->SortIndex = static_cast<std::int32_t>(i);
        // A hidden entry keeps its place in the scan but can still shift when a later entry is
        // inserted in front of it.
        if (p->Kind == kKindHidden) {
            continue;
        }
        // Breaking at the first qualifying q keeps equal keys in their earlier order. Example [b,
        // H, a] with H hidden: H gets SortIndex 1 and is skipped; a is moved to index 0, giving
        // [a, b, H], so H ends at 2.
        for (std::ptrdiff_t j = 0; j < i; ++j) {
            const AccountRecord* q = list.GetAt(j);
            if (q->Kind == kKindHidden) {
                continue;
            }
            if (comesFirst(*p, *q)) {
                auto moved = list.RemoveAt(i);
                list.InsertAt(j, std::move(moved));
                break;
            }
        }
    }
}

// Strict less-than, so entries with equal names never pass each other in the insertion pass.
bool ByName(const AccountRecord& p, const AccountRecord& q)
{
    return p.AccountName.view() < q.AccountName.view();
}

// Higher use counts come first; equal counts keep their order.
bool ByCount(const AccountRecord& p, const AccountRecord& q)
{
    return p.UseCount > q.UseCount;
}

// Each record carries its identity in Aux32.
struct Entry
{
    // The record's index at creation, held in Aux32 as text, which tells entries with equal names
    // apart.
    std::string id;
    std::int32_t sortIndex;
    // The defaulted equality lets ASSERT_EQ compare whole vectors, and operator<< prints each
    // mismatch as id@sortIndex.
    friend bool operator==(const Entry&, const Entry&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Entry& e) { return out << e.id << "@" << e.sortIndex; }
};

std::vector<Entry> Entries(const AccountList& list)
{
    std::vector<Entry> entries;
    for (const auto& record : list) {
        entries.push_back({record->Aux32.str(), record->SortIndex});
    }
    return entries;
}

class RandomLists
{
public:
    // A fixed seed makes every round reproducible, so a failing round can be rerun exactly.
    explicit RandomLists(std::uint32_t seed) : random_(seed) {}

    // Two lists holding equal copies of the same random records, every name
    // beginning with `prefix`.
    void Make(std::size_t size, AccountList& a, AccountList& b, std::u16string_view prefix = {})
    {
        // With 16 names, duplicates are frequent. The names include the empty string, case pairs,
        // prefix pairs, a non-ASCII letter and a surrogate pair.
        static const std::u16string_view names[] = {u"",        u"a",  u"A",          u"b",  u"B",      u"ab",
                                                    u"Ab",      u"aB", u"Zeta",       u"_x", u"\u00e9", u"Mail",
                                                    u"Mailbox", u"m",  u"\U0001F600", u"z"};
        // Repeated 0 and 3 give ties, and the three values around the 31-bit boundary check that
        // large counts order correctly.
        static const std::uint32_t counts[] = {0, 0, 1, 2, 3, 3, 7, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
        // One hidden share per list, from 0 to 60 percent, so some lists have few or no hidden
        // entries while others have many.
        const int hiddenPercent = std::uniform_int_distribution<int>(0, 60)(random_);
        for (std::size_t i = 0; i < size; ++i) {
            auto record = std::make_unique<AccountRecord>();
            record->Aux32 = std::to_string(i);
            record->AccountName = std::u16string(prefix) + std::u16string(names[Pick(std::size(names))]);
            record->UseCount = counts[Pick(std::size(counts))];
            record->Kind = Percent() < hiddenPercent ? kKindHidden : (Percent() < 50 ? kKindSaved : 0);
            record->SlotCount = static_cast<std::uint32_t>(Pick(5));
            // A random SortIndex exposes any pass that leaves a stale value behind.
            record->SortIndex = static_cast<std::int32_t>(random_());
            // The copy is taken before `record` is moved away, so both lists start equal.
            auto copy = std::make_unique<AccountRecord>(*record);
            a.Add(std::move(record));
            b.Add(std::move(copy));
        }
    }

    // Gives a size from 0 to `most` inclusive.
    std::size_t Size(std::size_t most) { return Pick(most + 1); }

private:
    std::size_t Pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }
    int Percent() { return std::uniform_int_distribution<int>(0, 99)(random_); }

    std::mt19937 random_;
};

struct Pass
{
    const char* name;
    // A pointer to member function, called as (list.*sort)().
    void (AccountList::*sort)();
    KeyLess key;
    friend void PrintTo(const Pass& row, std::ostream* out) { *out << row.name; }
};

class SortPassEquivalenceTest : public testing::TestWithParam<Pass>
{};

TEST_P(SortPassEquivalenceTest, SameOrderAndSortIndexAsTheInsertionPass)
{
    RandomLists lists(20240611);
    for (int round = 0; round < 400; ++round) {
        // Rounds 0–9 use sizes 0 to 9, covering empty and one-entry lists; later rounds use random
        // sizes up to 300.
        const std::size_t size = round < 10 ? static_cast<std::size_t>(round) : lists.Size(300);
        AccountList reference;
        AccountList fast;
        lists.Make(size, reference, fast);
        InsertionPass(reference, GetParam().key);
        (fast.*GetParam().sort)();
        // ASSERT stops at the first differing round, whose number and size appear in the message.
        ASSERT_EQ(Entries(fast), Entries(reference)) << "round " << round << ", " << size << " entries";
    }
}

TEST_P(SortPassEquivalenceTest, ASecondRunChangesNoOrder)
{
    RandomLists lists(77);
    for (int round = 0; round < 100; ++round) {
        AccountList reference;
        AccountList fast;
        // Only order is compared after the second run, since that run rewrites SortIndex values
        // from the new positions.
        lists.Make(lists.Size(200), reference, fast);
        (fast.*GetParam().sort)();
        std::vector<std::string> once;
        for (const auto& record : fast) {
            once.push_back(record->Aux32.str());
        }
        (fast.*GetParam().sort)();
        std::vector<std::string> twice;
        for (const auto& record : fast) {
            twice.push_back(record->Aux32.str());
        }
        ASSERT_EQ(twice, once) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Passes, SortPassEquivalenceTest,
                         testing::Values(Pass{"ByName", &AccountList::SortByName, ByName},
                                         Pass{"ByFrequency", &AccountList::SortByFrequency, ByCount}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SortPassEquivalence, TheRefreshSequenceMatches)
{
    // Name, name, frequency, frequency: what a refresh runs. Every other round
    // all names begin alike, as in a store of generated names.
    RandomLists lists(5);
    for (int round = 0; round < 200; ++round) {
        AccountList reference;
        AccountList fast;
        // Odd rounds give every name the same "Account " prefix.
        lists.Make(lists.Size(250), reference, fast, round % 2 == 0 ? u"" : u"Account ");
        InsertionPass(reference, ByName);
        InsertionPass(reference, ByName);
        InsertionPass(reference, ByCount);
        InsertionPass(reference, ByCount);
        // The copies are taken before `fast` is sorted, so the table starts from the same unsorted
        // order as the reference.
        AccountList tabled;
        for (const auto& record : fast) {
            tabled.Add(std::make_unique<AccountRecord>(*record));
        }
        fast.SortByName();
        fast.SortByName();
        fast.SortByFrequency();
        fast.SortByFrequency();
        ASSERT_EQ(Entries(fast), Entries(reference)) << "round " << round;
        // A refresh runs the four on one table and applies it once.
        OrderingTable table(tabled);
        table.SortByName();
        table.SortByName();
        table.SortByFrequency();
        table.SortByFrequency();
        // Reorder applies the table's four sorts in one step. The result must match the reference
        // in both order and SortIndex.
        tabled.Reorder(table);
        ASSERT_EQ(Entries(tabled), Entries(reference)) << "round " << round;
    }
}

TEST(SortPassEquivalence, AllHiddenOrNoneHidden)
{
    // With every entry hidden nothing moves, though SortIndex is still set from index 1 on. With
    // none hidden, the list is fully sorted.
    for (const bool hidden : {true, false}) {
        AccountList reference;
        AccountList fast;
        for (int i = 0; i < 50; ++i) {
            for (AccountList* list : {&reference, &fast}) {
                auto record = std::make_unique<AccountRecord>();
                record->Aux32 = std::to_string(i);
                // Because 7 and 26 share no factor, the first 26 letters are distinct; indices 26
                // to 49 repeat them, which gives equal names.
                record->AccountName = std::u16string(1, static_cast<char16_t>(u'a' + (i * 7) % 26));
                record->Kind = hidden ? kKindHidden : 0;
                list->Add(std::move(record));
            }
        }
        InsertionPass(reference, ByName);
        fast.SortByName();
        EXPECT_EQ(Entries(fast), Entries(reference)) << hidden;
    }
}

// A load that takes copies out of its records and merges their counts mends
// its table rather than making it afresh: both must order alike.
TEST(SortPassEquivalence, AMendedTableOrdersAsAFreshOne)
{
    std::mt19937 random(7);
    std::vector<std::unique_ptr<AccountRecord>> records;
    for (int i = 0; i < 200; ++i) {
        auto record = std::make_unique<AccountRecord>();
        record->AccountName = std::u16string(1, static_cast<char16_t>(u'A' + random() % 20));
        record->UseCount = random() % 5;
        record->SlotCount = 1;
        record->Kind = random() % 10 == 0 ? kKindHidden : kKindSaved;
        records.push_back(std::move(record));
    }
    OrderingTable mended;
    for (const auto& record : records) {
        // The table is built from all 200 records before any are dropped or changed.
        mended.Add(*record);
    }
    std::vector<std::size_t> dropped;
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // An index meeting both conditions, such as 38, is only dropped because of the else.
        if (i % 7 == 3) {
            dropped.push_back(i);
        } else if (i % 11 == 5) {
            // The count and the conflict flag change only on the records, so Mend must pick up
            // both from the changed indices.
            records[i]->UseCount += 9;
            records[i]->InConflict = true;
            changed.push_back(i);
        }
    }
    // Both vectors hold indices into the original 200 records, not into the shortened list.
    mended.Mend(dropped, changed);
    AccountList list;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i % 7 != 3) {
            list.Add(std::move(records[i]));
        }
    }
    OrderingTable fresh(list);
    // Both tables get the same sorts and are then compared position by position, by record and by
    // conflict flag.
    for (OrderingTable* table : {&mended, &fresh}) {
        table->SortByName();
        table->SortByFrequency();
    }
    ASSERT_EQ(mended.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(mended.RecordAt(i), fresh.RecordAt(i)) << i;
        EXPECT_EQ(mended.IsInConflictAt(i), fresh.IsInConflictAt(i)) << i;
    }
}

} // namespace
} // namespace lk
