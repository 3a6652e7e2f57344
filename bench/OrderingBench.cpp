// The two ordering passes over a large list, reshuffled before every run.
#include "core/store/AccountList.h"
#include "core/store/OrderingTable.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int kNames = 5000;

void Fill(lk::AccountList& list, int count)
{
    std::mt19937 random(42);
    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<lk::AccountRecord>();
        record->AccountName = lk::Wide("Account " + std::to_string(random() % kNames));
        record->UseCount = random() % 50;
        record->Kind = random() % 20 == 0 ? lk::kKindHidden : lk::kKindSaved;
        record->SlotCount = 3;
        list.Add(std::move(record));
    }
}

void Shuffle(lk::AccountList& list, std::mt19937& random)
{
    std::vector<std::unique_ptr<lk::AccountRecord>> records;
    while (list.GetCount() > 0) {
        records.push_back(list.RemoveAt(list.GetCount() - 1));
    }
    std::shuffle(records.begin(), records.end(), random);
    for (auto& record : records) {
        list.Add(std::move(record));
    }
}

// Runs `timed` in every iteration on the list shuffled afresh, once `untimed`
// has made of it what `timed` takes.
template <class Untimed, class Timed>
void OverShuffledLists(benchmark::State& state, std::uint32_t seed, const Untimed& untimed, const Timed& timed)
{
    lk::AccountList list;
    Fill(list, static_cast<int>(state.range(0)));
    std::mt19937 random(seed);
    for (auto _ : state) {
        state.PauseTiming();
        Shuffle(list, random);
        auto prepared = untimed(list);
        state.ResumeTiming();
        timed(prepared);
        benchmark::DoNotOptimize(list.GetAt(0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

lk::AccountList* TheList(lk::AccountList& list)
{
    return &list;
}

void BM_SortByName(benchmark::State& state)
{
    OverShuffledLists(state, 7, TheList, [](lk::AccountList* list) { list->SortByName(); });
}

void BM_SortByFrequency(benchmark::State& state)
{
    OverShuffledLists(state, 7, TheList, [](lk::AccountList* list) { list->SortByFrequency(); });
}

// Both passes one after the other on a shuffled list, as a refresh orders it.
void BM_SortByNameThenFrequency(benchmark::State& state)
{
    OverShuffledLists(state, 9, TheList, [](lk::AccountList* list) {
        list->SortByName();
        list->SortByFrequency();
    });
}

// A refresh's four passes on a table of a shuffled list, the table made
// beforehand as the loading threads make it: the passes' own cost.
void BM_RefreshPassesOnTable(benchmark::State& state)
{
    OverShuffledLists(
        state, 11, [](const lk::AccountList& list) { return lk::OrderingTable(list); },
        [](lk::OrderingTable& table) {
            table.SortByName();
            table.SortByName();
            table.SortByFrequency();
            table.SortByFrequency();
            benchmark::DoNotOptimize(table.RecordAt(0));
        });
}

} // namespace

BENCHMARK(BM_RefreshPassesOnTable)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByName)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByFrequency)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByNameThenFrequency)->Arg(100000)->Unit(benchmark::kMillisecond);
