// RefreshAccounts over a data folder of many account files, read whole and with
// what the last load read, beside the floor: a plain loop that opens, reads and
// closes the same files. Also a folder where
// every tenth account has a folder-sync tool's conflict copy beside it, half
// of them differing in the use count only: per file read, it should cost what
// a folder of accounts alone costs.
#include "BenchRecord.h"
#include "core/document/CReaderDoc.h"
#include "core/platform/MemoryTuning.h"
#include "core/platform/PrivateFile.h"
#include "core/ports/ExplorerPort.h"
#include "core/store/AccountFile.h"
#include "core/store/FileStem.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::u16string_view kUser = u"bench";

// A product folder under the temporary folder with `count` account files (and a
// conflict copy beside every `copyEvery`-th one, when not 0), made once per
// size and removed at exit.
class BenchFolder
{
public:
    explicit BenchFolder(int count, int copyEvery = 0)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lk-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        product = pattern;
        folders = lk::Folders::Under(product);
        // The files are written plainly, without a flush each: 100,000 of them
        // would otherwise take minutes to make.
        lk::CReaderDoc document(lk::DocumentContext{folders, std::u16string(kUser), nullptr, nullptr});
        for (int i = 0; i < count; ++i) {
            const lk::AccountRecord record = lk::bench::BenchRecord(i);
            files.push_back(lk::AccountFilePath(folders.data, record.FileStem.view()));
            // A folder that cannot be filled would measure nothing.
            if (!lk::WritePrivateFile(files.back(), lk::WriteAccountFile(record, kUser))) {
                std::abort();
            }
            if (copyEvery != 0 && i % copyEvery == 0) {
                lk::AccountRecord copy = record;
                if ((i / copyEvery) % 2 == 0) {
                    copy.UseCount += 1;
                } else {
                    copy.Comment = u"changed on the other machine";
                }
                files.push_back(folders.data / (record.FileStem.str() + ".sync-conflict-20240131-235959-ABCDEFG.dat"));
                if (!lk::WritePrivateFile(files.back(), lk::WriteAccountFile(copy, kUser))) {
                    std::abort();
                }
            }
        }
    }
    ~BenchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(product, error);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    std::filesystem::path product;
    lk::Folders folders;
    std::vector<std::filesystem::path> files;
};

const BenchFolder& FolderOf(int count, int copyEvery = 0)
{
    static std::map<std::pair<int, int>, std::unique_ptr<BenchFolder>> folders;
    auto& folder = folders[{count, copyEvery}];
    if (!folder) {
        folder = std::make_unique<BenchFolder>(count, copyEvery);
    }
    return *folder;
}

// A pane that only takes the listed records, as a tree would.
class CountingPane final : public lk::ExplorerPort
{
public:
    std::size_t items = 0;
    void ClearSelection() override {}

protected:
    void RebuildTree(Tree, const lk::TreeListing& listed) override { items += listed.records.size(); }
};

// Far enough ahead that every file of the bench folder counts as stable, as
// files do a few seconds after they were written.
std::chrono::system_clock::time_point AnHourAhead()
{
    return std::chrono::system_clock::now() + std::chrono::hours(1);
}

// A document on the bench folder: `cached` keeps what its loads read from one
// refresh to the next, as a window and the stored cache of a command do;
// otherwise each refresh reads every file, as the first run on a folder does.
std::unique_ptr<lk::CReaderDoc> BenchDocument(const BenchFolder& folder, lk::ExplorerPort& pane, bool cached)
{
    return std::make_unique<lk::CReaderDoc>(
        lk::DocumentContext{folder.folders, std::u16string(kUser), nullptr, &pane, {}, cached ? AnHourAhead : nullptr});
}

// RefreshAccounts over `count` accounts (with a copy beside every `copyEvery`-th);
// items are files looked at.
void RefreshBench(benchmark::State& state, int copyEvery, bool cached)
{
    lk::KeepFreedMemoryForReuse(); // as the programs do at start
    const BenchFolder& folder = FolderOf(static_cast<int>(state.range(0)), copyEvery);
    CountingPane pane;
    std::unique_ptr<lk::CReaderDoc> document = BenchDocument(folder, pane, cached);
    document->RefreshAccounts();
    for (auto _ : state) {
        if (!cached) {
            state.PauseTiming();
            document = BenchDocument(folder, pane, cached);
            state.ResumeTiming();
        }
        document->RefreshAccounts();
        benchmark::DoNotOptimize(document->Accounts().GetCount());
    }
    if (document->Accounts().GetCount() != state.range(0)) {
        state.SkipWithError("a copy was listed as an account, or an account is missing");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(folder.files.size()));
}

// A window's document, whose first refresh lists from the account index kept
// in `cache`.
std::unique_ptr<lk::CReaderDoc> WindowDocument(const BenchFolder& folder, lk::ExplorerPort& pane)
{
    lk::DocumentContext context{folder.folders, std::u16string(kUser),    nullptr,
                                &pane,          folder.product / "cache", AnHourAhead};
    context.firstListFromIndex = true;
    return std::make_unique<lk::CReaderDoc>(std::move(context));
}

// A window's start from the account index: its first refresh (items: files
// looked at), and then every record read whole, as the first export or
// import after such a start does.
void IndexedStartBench(benchmark::State& state, bool whole)
{
    lk::KeepFreedMemoryForReuse();
    const BenchFolder& folder = FolderOf(static_cast<int>(state.range(0)));
    CountingPane pane;
    // No index yet: this refresh reads every file and keeps one.
    std::unique_ptr<lk::CReaderDoc> document = WindowDocument(folder, pane);
    document->RefreshAccounts();
    for (auto _ : state) {
        state.PauseTiming();
        document = WindowDocument(folder, pane);
        if (whole) {
            document->RefreshAccounts();
        }
        state.ResumeTiming();
        if (whole) {
            benchmark::DoNotOptimize(document->Store().WholeAccounts().GetCount());
        } else {
            document->RefreshAccounts();
        }
    }
    if (document->Accounts().GetCount() != state.range(0) || document->Accounts().GetAt(0)->ListedOnly == whole) {
        state.SkipWithError("the start did not list from the index");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(folder.files.size()));
}

void BM_FirstRefreshFromIndex(benchmark::State& state)
{
    IndexedStartBench(state, false);
}

void BM_WholeAccountsAfterIndexedStart(benchmark::State& state)
{
    IndexedStartBench(state, true);
}

void BM_RefreshAccounts(benchmark::State& state)
{
    RefreshBench(state, 0, false);
}

// The same when the files are what the last load read: each is only looked at.
void BM_RefreshAccountsCached(benchmark::State& state)
{
    RefreshBench(state, 0, true);
}

// With a conflict copy beside every tenth account: per file, it should cost
// what a folder of accounts alone costs.
void BM_RefreshAccountsWithCopies(benchmark::State& state)
{
    constexpr int kCopyEvery = 10;
    RefreshBench(state, kCopyEvery, false);
}

// What a window that follows the folder does after the file system's notices:
// the look that finds nothing changed (all a window's own save costs beyond its
// refresh), and the look that finds one file changed with the refresh that
// reads with it, which should cost no more than a refresh alone.
void BM_LookFindingNothing(benchmark::State& state)
{
    const BenchFolder& folder = FolderOf(static_cast<int>(state.range(0)));
    CountingPane pane;
    const std::unique_ptr<lk::CReaderDoc> document = BenchDocument(folder, pane, true);
    document->RefreshAccounts();
    for (auto _ : state) {
        if (document->Store().ScanForChanges()) {
            state.SkipWithError("the folder changed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LookAndRefreshAfterOneChange(benchmark::State& state)
{
    lk::KeepFreedMemoryForReuse();
    const BenchFolder& folder = FolderOf(static_cast<int>(state.range(0)));
    CountingPane pane;
    const std::unique_ptr<lk::CReaderDoc> document = BenchDocument(folder, pane, true);
    document->RefreshAccounts();
    const std::filesystem::path& changed = folder.files.front();
    const std::vector<std::uint8_t> bytes = *lk::ReadWholeFile(changed);
    for (auto _ : state) {
        state.PauseTiming();
        if (!lk::WritePrivateFile(changed, bytes)) {
            std::abort();
        }
        state.ResumeTiming();
        std::optional<lk::FolderScan> scan = document->Store().ScanForChanges();
        if (!scan) {
            state.SkipWithError("the change was not seen");
            break;
        }
        document->RefreshAccounts(std::move(*scan));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A Save of one account of `count` (range 0), a different one each time, by a
// document whose loads keep their cache in a folder of caches when range 1 is
// 1: each Save then also rewrites that cache without the old bytes of the file
// it replaced. Items are saves.
void BM_SaveAccount(benchmark::State& state)
{
    const BenchFolder& folder = FolderOf(static_cast<int>(state.range(0)));
    const bool storedCache = state.range(1) != 0;
    const std::filesystem::path cacheFolder = folder.product / "save-cache";
    std::error_code error;
    std::filesystem::remove_all(cacheFolder, error);
    CountingPane pane;
    lk::CReaderDoc document(lk::DocumentContext{folder.folders, std::u16string(kUser), nullptr, &pane,
                                                storedCache ? cacheFolder : std::filesystem::path(), AnHourAhead});
    document.RefreshAccounts();
    if (storedCache && std::filesystem::is_empty(cacheFolder, error)) {
        state.SkipWithError("the load kept no cache");
        return;
    }
    std::int64_t next = 0;
    for (auto _ : state) {
        lk::AccountRecord* record = document.Accounts().GetAt(next++ % state.range(0));
        record->Comment = u"saved again";
        if (!document.Store().SaveAccount(*record)) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// The floor: open, read and close every file, nothing else.
void BM_OpenReadCloseFloor(benchmark::State& state)
{
    const BenchFolder& folder = FolderOf(static_cast<int>(state.range(0)));
    std::vector<char> buffer(8192);
    for (auto _ : state) {
        std::size_t total = 0;
        for (const auto& file : folder.files) {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            ssize_t got = 0;
            while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) {
                total += static_cast<std::size_t>(got);
            }
            ::close(fd);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_RefreshAccounts)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshAccountsWithCopies)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshAccountsCached)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookFindingNothing)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookAndRefreshAfterOneChange)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstRefreshFromIndex)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeAccountsAfterIndexedStart)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAccount)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenReadCloseFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
