// RefreshAccounts over a data folder of many account files, beside the floor: a
// plain loop that opens, reads and closes the same files. Also a folder where
// every tenth account has a folder-sync tool's conflict copy beside it, half
// of them differing in the use count only: per file read, it should cost what
// a folder of accounts alone costs.
#include "BenchRecord.h"
#include "core/document/CReaderDoc.h"
#include "core/platform/FolderSnapshot.h"
#include "core/platform/MemoryTuning.h"
#include "core/platform/PrivateFile.h"
#include "core/ports/ExplorerPort.h"
#include "core/store/AccountFile.h"
#include "core/store/FileStem.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <utility>
#include <unistd.h>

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

void BM_RefreshAccounts(benchmark::State& state)
{
    lk::KeepFreedMemoryForReuse(); // as the programs do at start
    const BenchFolder& folder = FolderOf(static_cast<int>(state.range(0)));
    CountingPane pane;
    lk::CReaderDoc document(lk::DocumentContext{folder.folders, std::u16string(kUser), nullptr, &pane});
    for (auto _ : state) {
        document.RefreshAccounts();
        benchmark::DoNotOptimize(document.Accounts().GetCount());
    }
    if (document.Accounts().GetCount() != state.range(0)) {
        state.SkipWithError("not every account loaded");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same with a conflict copy beside every tenth account: items are files
// read, so its rate compares with the folder of accounts alone.
void BM_RefreshAccountsWithCopies(benchmark::State& state)
{
    lk::KeepFreedMemoryForReuse();
    constexpr int kCopyEvery = 10;
    const BenchFolder& folder = FolderOf(static_cast<int>(state.range(0)), kCopyEvery);
    CountingPane pane;
    lk::CReaderDoc document(lk::DocumentContext{folder.folders, std::u16string(kUser), nullptr, &pane});
    for (auto _ : state) {
        document.RefreshAccounts();
        benchmark::DoNotOptimize(document.Accounts().GetCount());
    }
    if (document.Accounts().GetCount() != state.range(0)) {
        state.SkipWithError("a copy was listed as an account, or an account is missing");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(folder.files.size()));
}

// What a window that follows the folder adds to a refresh: the snapshot taken
// before it reads, and the look after the file system's notices that compares
// the folder with it (a look that finds nothing changed is all a window's own
// save costs beyond its refresh).
void BM_FolderSnapshotTake(benchmark::State& state)
{
    const BenchFolder& folder = FolderOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(lk::FolderSnapshot::Take(folder.folders.data));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FolderSnapshotMatches(benchmark::State& state)
{
    const BenchFolder& folder = FolderOf(static_cast<int>(state.range(0)));
    const lk::FolderSnapshot snapshot = lk::FolderSnapshot::Take(folder.folders.data);
    for (auto _ : state) {
        if (!snapshot.Matches(folder.folders.data)) {
            state.SkipWithError("the folder changed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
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
BENCHMARK(BM_FolderSnapshotTake)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderSnapshotMatches)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenReadCloseFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
