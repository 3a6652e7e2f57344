/*
 * Tests the update check by building an UpdateContext around fakes: a downloader that serves
 * strings held in memory, settings that hold the last start time, a scripted desktop that records
 * questions and answers them, and a free-space callback. Each test writes local files into the
 * program folder and serves a description at kBase + "update.dat". Its records read "kind name
 * size lowHex highHex". The test then runs RunUpdateCheck and checks which addresses were
 * requested, which questions were shown, what ended up on disk and whether the program may start.
 */
#include "core/update/UpdateCheck.h"

#include "core/platform/FileInfo.h"
#include "support/ScriptedDesktop.h"
#include "support/TempFolder.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/stat.h>

namespace lk {
namespace {

using test::FileNames;
using test::ReadBytes;
using test::WriteBytes;

// The description and every support file are fetched from this prefix followed by the file's name.
const std::string kBase = "http://updates.test/upgrade/LedgerKeeper/1.8/";
// Opened on the desktop only when the upgrade question is answered yes.
const std::string kInstaller = "http://updates.test/Download/LedgerKeeperApp.msi";
const std::u16string kQuestion = u"New version of LedgerKeeper is ready. Upgrade now?";
// A fixed clock for the check. The once-a-day cases are offsets from it in seconds, with 86400
// being one day.
constexpr std::uint32_t kNow = 1'800'000'000;

std::vector<std::uint8_t> Bytes(std::string_view text)
{
    // Copies each char into a byte, so the text is written to disk exactly as given.
    return {text.begin(), text.end()};
}

// Serves the files it was given; any other address fails, and so does a file
// longer than the request allows, once it has read as much as was allowed.
// Addresses in `endless` answer without end, so every such download reads all
// it may and fails.
class FakeDownloader : public UpdateDownloader
{
public:
    // Keyed by the full address, so a name is only served when it was added with kBase in front of
    // it.
    std::map<std::string, std::string> files;
    std::set<std::string> endless;
    std::vector<std::string> requested;
    std::vector<DownloadRequest> requests;
    // Summed over every download of a run, so the bounds test can compare the whole check against
    // kMaxCheckBytes.
    std::uint64_t received = 0; // by every download together

    // Checks run in this order: endless addresses, then unknown addresses, then files over the
    // limit, and only then a real write. Every request is logged first, including the ones that
    // fail.
    DownloadResult Download(const DownloadRequest& request) override
    {
        requested.push_back(request.address);
        requests.push_back(request);
        // An endless answer is charged the whole allowance and fails, as a stream that never
        // finishes would.
        if (endless.contains(request.address)) {
            received += request.maxBytes;
            return {false, request.maxBytes};
        }
        const auto found = files.find(request.address);
        if (found == files.end()) {
            // A default result is the failure the tests rely on when nothing is served, for
            // example when Describe was never called.
            return {};
        }
        // A file longer than maxBytes is not written to the target. The failure still reports the
        // allowance as read.
        if (found->second.size() > request.maxBytes) {
            received += request.maxBytes;
            return {false, request.maxBytes};
        }
        // The target is written only on success, so a failed download leaves no file behind.
        WriteBytes(request.target, Bytes(found->second));
        received += found->second.size();
        return {true, found->second.size()};
    }
};

class FakeSettings : public UpdateSettings
{
public:
    // Empty means no start time has been remembered yet, which is the first-start case.
    std::optional<std::uint32_t> stored;
    std::optional<std::uint32_t> LastStartTime() override { return stored; }
    void SetLastStartTime(std::uint32_t seconds) override { stored = seconds; }
};

class UpdateDecisions : public testing::Test
{
protected:
    test::TempFolder temp;
    Folders folders = temp.folders();
    FakeDownloader downloader;
    FakeSettings settings;
    test::ScriptedDesktop desktop;
    // The program folder's file system as the check sees it: plenty of room
    // unless a test says otherwise, whatever the disk the tests run on.
    std::optional<std::uint64_t> freeBytes = std::uint64_t{1} << 40;

    // Tests that need a missing program folder remove it after this step has run.
    void SetUp() override { std::filesystem::create_directories(folders.program); }

    // Builds a fresh context on every call, so a test can run the check twice with different times
    // against the same fakes.
    bool Run(std::uint32_t now = kNow)
    {
        UpdateContext context;
        context.folders = folders;
        context.baseAddress = kBase;
        context.installerAddress = kInstaller;
        context.now = now;
        context.downloader = &downloader;
        context.settings = &settings;
        context.desktop = &desktop;
        // Fails the test if the check asks about the free space of any folder other than the
        // program folder.
        context.freeSpace = [this](const std::filesystem::path& folder) {
            EXPECT_EQ(folder, folders.program);
            return freeBytes;
        };
        return RunUpdateCheck(context);
    }

    // Sets the whole description text. Tests that never call this get a failed description
    // download.
    void Describe(const std::string& text) { downloader.files[kBase + "update.dat"] = text; }

    // A local file of the program folder and the description line that matches it.
    std::string LocalFile(int kind, const std::string& name, std::string_view content)
    {
        // Writes the file first, so LineFor reads its real size and write time.
        WriteBytes(folders.program / name, Bytes(content));
        return LineFor(kind, name);
    }

    // Builds a record from the file's actual size and write time. The optional changes shift one
    // field to make a mismatch, for example a 24-byte file with sizeChange 1 is described as 25
    // bytes.
    std::string LineFor(int kind, const std::string& name, std::uint32_t sizeChange = 0, std::uint32_t lowChange = 0,
                        std::uint32_t highChange = 0)
    {
        const auto info = ReadFileInfo(folders.program / name);
        EXPECT_TRUE(info.has_value()) << name;
        // The size is written in decimal and both time halves in hex. The line ends in CRLF, while
        // hand-written records elsewhere end in LF only.
        char line[160];
        std::snprintf(line, sizeof line, "%d %s %u %x %x\r\n", kind, name.c_str(),
                      static_cast<unsigned>(info->size + sizeChange), info->lastWrite.Low() + lowChange,
                      info->lastWrite.High() + highChange);
        return line;
    }

    // Turns bare file names into the full addresses the downloader logs.
    std::vector<std::string> Requested(std::initializer_list<const char*> names)
    {
        std::vector<std::string> addresses;
        for (const char* name : names) {
            addresses.push_back(kBase + name);
        }
        return addresses;
    }
};

// --- once a day ---

struct DayCase
{
    const char* label;
    std::optional<std::uint32_t> remembered;
    bool runs;
};

void PrintTo(const DayCase& c, std::ostream* out)
{
    *out << c.label;
}

class UpdateOnceADay : public UpdateDecisions, public testing::WithParamInterface<DayCase>
{};

TEST_P(UpdateOnceADay, RunsOnlyADayAfterThePreviousStartAndAlwaysStoresTheTime)
{
    // An empty description makes a check that runs request exactly one address, so the request
    // count shows whether the check ran.
    Describe("");
    settings.stored = GetParam().remembered;

    EXPECT_TRUE(Run());

    EXPECT_EQ(downloader.requested.size(), GetParam().runs ? 1u : 0u);
    // The time is stored on every start, whether or not the check ran.
    EXPECT_EQ(settings.stored, kNow);
}

// A remembered time ahead of now never triggers a check, including one near the top of the 32-bit
// range.
INSTANTIATE_TEST_SUITE_P(Table, UpdateOnceADay,
                         testing::Values(DayCase{"no time remembered: the first start checks", std::nullopt, true},
                                         DayCase{"a second less than a day ago", kNow - 86399, false},
                                         DayCase{"exactly a day ago", kNow - 86400, true},
                                         DayCase{"a week ago", kNow - 7 * 86400, true},
                                         DayCase{"the same second", kNow, false},
                                         DayCase{"a time in the future", kNow + 5, false},
                                         DayCase{"a time near the end of the 32-bit range", 0xFFFFFFF0u, false}));

// --- comparing with the local files ---

struct CompareCase
{
    const char* label;
    std::uint32_t sizeChange, lowChange, highChange;
    bool current;
};

void PrintTo(const CompareCase& c, std::ostream* out)
{
    *out << c.label;
}

class UpdateComparison : public UpdateDecisions, public testing::WithParamInterface<CompareCase>
{};

TEST_P(UpdateComparison, AFileIsCurrentOnlyWhenSizeAndBothTimeHalvesMatch)
{
    const CompareCase& c = GetParam();
    // The local and served contents differ, so a second request can only come from a mismatch in
    // the record.
    WriteBytes(folders.program / "helper.dll", Bytes("the local helper library"));
    Describe(LineFor(1, "helper.dll", c.sizeChange, c.lowChange, c.highChange));
    downloader.files[kBase + "helper.dll"] = "the server's helper library";

    EXPECT_TRUE(Run());

    EXPECT_EQ(downloader.requested.size(), c.current ? 1u : 2u);
    // Kind 1 records never raise the upgrade question, whatever the comparison finds.
    EXPECT_TRUE(desktop.questions.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, UpdateComparison,
                         testing::Values(CompareCase{"all three match", 0, 0, 0, true},
                                         CompareCase{"the size differs", 1, 0, 0, false},
                                         CompareCase{"the low half of the time differs", 0, 1, 0, false},
                                         CompareCase{"the high half of the time differs", 0, 0, 1, false}));

TEST_F(UpdateDecisions, MissingSupportFileIsDownloadedAndTheNextRecordsAreStillHandled)
{
    // The middle record is built from a real local file, so it matches, while the first and third
    // name files that do not exist locally.
    Describe("1 first.dll 100 0 0\n" + LocalFile(1, "current.dll", "a current support file") +
             "2 second.dat 100 0 0\n");
    downloader.files[kBase + "first.dll"] = "first from the server";
    // second.dat fails to download: the check goes on and the program starts.

    EXPECT_TRUE(Run());

    EXPECT_EQ(downloader.requested, Requested({"update.dat", "first.dll", "second.dat"}));
    EXPECT_EQ(ReadBytes(folders.program / "first.dll"), Bytes("first from the server"));
    // The failed download of second.dat leaves nothing in the program folder.
    EXPECT_FALSE(std::filesystem::exists(folders.program / "second.dat"));
    EXPECT_TRUE(desktop.questions.empty());
}

TEST_F(UpdateDecisions, ADownloadedSupportFileMatchesItsRecordAtTheNextCheck)
{
    const std::string content = "support file of twenty-nine b";
    // The times in the record are hex values for the downloaded file to take on.
    Describe("1 help.dll " + std::to_string(content.size()) + " 89abcdef 01d2c3b4\n");
    downloader.files[kBase + "help.dll"] = content;

    EXPECT_TRUE(Run(kNow));
    const auto info = ReadFileInfo(folders.program / "help.dll");
    ASSERT_TRUE(info.has_value());
    // The downloaded file's write time is set to the record's two halves, so the next comparison
    // matches.
    EXPECT_EQ(info->lastWrite.Low(), 0x89abcdefu);
    EXPECT_EQ(info->lastWrite.High(), 0x01d2c3b4u);

    downloader.requested.clear();
    // Two days later the once-a-day rule lets the check run again, and now only the description is
    // fetched.
    EXPECT_TRUE(Run(kNow + 2 * 86400));
    EXPECT_EQ(downloader.requested, Requested({"update.dat"}));
}

TEST_F(UpdateDecisions, SmallEmptyAndUnsafeRecordsAreIgnoredWhateverTheLocalFile)
{
    WriteBytes(folders.program / "small.dll", Bytes("x"));
    // Covers a size that does not match a one-byte local file, a kind 0 record for a name other
    // than the program, a record with nothing after its kind, and names with a parent step, a
    // subfolder or a drive colon.
    Describe("1 small.dll 9 0 0\n0 small.dll 9 0 0\n0 missing.exe 9 0 0\n7\n"
             "1 ../outside.dll 100 0 0\n0 ../LedgerKeeper 100 0 0\n1 sub/inside.dll 100 0 0\n1 C:x.dll 100 0 0\n");
    for (const char* name : {"../outside.dll", "sub/inside.dll", "C:x.dll"}) {
        downloader.files[kBase + name] = "should never be fetched";
    }

    EXPECT_TRUE(Run());

    EXPECT_EQ(downloader.requested, Requested({"update.dat"}));
    EXPECT_TRUE(desktop.questions.empty());
    // Nothing was created beside or outside the program folder.
    EXPECT_EQ(FileNames(temp.path() / "home"), std::vector<std::string>{"Program"});
}

TEST_F(UpdateDecisions, CurrentProgramFollowedByAnOutOfDateSupportFileDownloadsWithoutAsking)
{
    // The program's own record matches, so no question is asked and the next record is still
    // handled.
    Describe(LocalFile(0, "LedgerKeeper", "the program as installed") + "1 helper.dll 100 0 0\n");
    downloader.files[kBase + "helper.dll"] = "helper";

    EXPECT_TRUE(Run());

    EXPECT_TRUE(desktop.questions.empty());
    EXPECT_EQ(downloader.requested, Requested({"update.dat", "helper.dll"}));
}

struct UpgradeCase
{
    const char* label;
    bool answer;
    bool goesOn;
    std::vector<std::string> opened;
};

void PrintTo(const UpgradeCase& c, std::ostream* out)
{
    *out << c.label;
}

class UpdateUpgradeQuestion : public UpdateDecisions, public testing::WithParamInterface<UpgradeCase>
{};

TEST_P(UpdateUpgradeQuestion, OutOfDateProgramAsksAndLooksAtNoFurtherRecord)
{
    const UpgradeCase& c = GetParam();
    WriteBytes(folders.program / "LedgerKeeper", Bytes("the program as installed"));
    // The program record differs only in the low half of its time, by 0x10000.
    Describe("1 before.dll 100 0 0\n" + LineFor(0, "LedgerKeeper", 0, 0x10000, 0) + "1 after.dll 100 0 0\n");
    desktop.answers = {c.answer};

    // Answering yes makes the check return false, so the program does not start.
    EXPECT_EQ(Run(), c.goesOn);

    ASSERT_EQ(desktop.questions.size(), 1u);
    EXPECT_EQ(desktop.questions[0],
              (test::ScriptedDesktop::Shown{kQuestion, u"Information", DesktopPort::Owner::MainWindow}));
    EXPECT_EQ(desktop.openedAddresses, c.opened);
    // before.dll is handled, while after.dll, which comes after the program record, is never
    // requested.
    EXPECT_EQ(downloader.requested, Requested({"update.dat", "before.dll"}));
    EXPECT_TRUE(desktop.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, UpdateUpgradeQuestion,
                         testing::Values(UpgradeCase{"No starts the program", false, true, {}},
                                         UpgradeCase{"Yes opens the installer and ends", true, false, {kInstaller}}));

TEST_F(UpdateDecisions, MissingProgramFileCountsAsOutOfDate)
{
    // No local LedgerKeeper file exists, so the comparison fails and the question is asked.
    Describe("0 LedgerKeeper 5000 0 0\n");

    EXPECT_TRUE(Run());

    EXPECT_EQ(desktop.questions.size(), 1u);
}

// --- a misbehaving server ---

TEST_F(UpdateDecisions, ANameListedManyTimesIsFetchedOnce)
{
    std::string description;
    for (int i = 0; i < 2000; ++i) {
        // Each repeat states a different size, and the served content matches none of them.
        description += "1 again.dll " + std::to_string(100 + i) + " 0 0\n";
    }
    // The description's own name listed as a support file is never fetched a second time.
    Describe(description + "1 other.dll 100 0 0\n1 update.dat 100 0 0\n");
    downloader.files[kBase + "again.dll"] = "never the size of any record";

    EXPECT_TRUE(Run());

    EXPECT_EQ(downloader.requested, Requested({"update.dat", "again.dll", "other.dll"}));
    EXPECT_EQ(ReadBytes(folders.program / "again.dll"), Bytes("never the size of any record"));
}

TEST_F(UpdateDecisions, EveryDownloadIsBoundedInSizeAndSharesTheDeadlineOfTheWholeCheck)
{
    Describe("1 first.dll 100 0 0\n1 second.dll 100 0 0\n");
    const auto before = std::chrono::steady_clock::now();

    EXPECT_TRUE(Run());

    const auto after = std::chrono::steady_clock::now();
    // Three requests: the description, then two support files that are not served and so fail.
    ASSERT_EQ(downloader.requests.size(), 3u);
    // The support files share what the description left of the check's bytes.
    const std::uint64_t left = (64u << 20) - downloader.files[kBase + "update.dat"].size();
    // The description alone is capped at 1 MiB.
    EXPECT_EQ(downloader.requests[0].maxBytes, 1u << 20);
    EXPECT_EQ(downloader.requests[1].maxBytes, left);
    EXPECT_EQ(downloader.requests[2].maxBytes, left);
    for (const DownloadRequest& request : downloader.requests) {
        // Every download gets the same deadline, about 30 seconds after the check began, rather
        // than a fresh one of its own.
        EXPECT_EQ(request.deadline, downloader.requests[0].deadline);
    }
    EXPECT_GE(downloader.requests[0].deadline, before + std::chrono::seconds(30));
    EXPECT_LE(downloader.requests[0].deadline, after + std::chrono::seconds(30));
}

// What a description of many large files costs the disk and the network: one
// check reads at most kMaxCheckBytes in all, and never takes the free space of
// the program folder's file system below the reserve.
struct BoundCase
{
    const char* label;
    int records;
    std::uint32_t statedSize;
    std::uint64_t servedSize; // 0: every support file's answer never ends
    std::optional<std::uint64_t> freeBytes;
    std::size_t requests; // the description's included
};

void PrintTo(const BoundCase& c, std::ostream* out)
{
    *out << c.label;
}

class UpdateBounds : public UpdateDecisions, public testing::WithParamInterface<BoundCase>
{};

TEST_P(UpdateBounds, AllDownloadsTogetherStayWithinTheCheckAndAboveTheReserve)
{
    const BoundCase& c = GetParam();
    freeBytes = c.freeBytes;
    const std::string body(c.servedSize, 'b');
    std::string description;
    for (int i = 0; i < c.records; ++i) {
        const std::string name = "f" + std::to_string(i) + ".dll";
        description += "1 " + name + " " + std::to_string(c.statedSize) + " 0 0\n";
        if (c.servedSize == 0) {
            downloader.endless.insert(kBase + name);
        } else {
            downloader.files[kBase + name] = body;
        }
    }
    Describe(description);

    EXPECT_TRUE(Run());

    EXPECT_EQ(downloader.requests.size(), c.requests);
    EXPECT_LE(downloader.received, kMaxCheckBytes);
    for (const DownloadRequest& request : downloader.requests) {
        // No single allowance is larger than the free space above the reserve.
        EXPECT_LE(request.maxBytes, *c.freeBytes - kFreeSpaceReserve) << request.address;
    }
    EXPECT_TRUE(desktop.questions.empty());
}

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kPlenty = std::uint64_t{1} << 40;

// In the first case, the first endless file uses up the rest of the budget, so a second request
// never starts. A stated size of 64 MiB cannot fit once the description has used part of the
// budget. A disk already at the reserve gets no request at all.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateBounds,
    testing::Values(BoundCase{"20,000 endless support files: the first takes what is left, no other starts", 20000, 100,
                              0, kPlenty, 2},
                    BoundCase{"20,000 support files said to be of 64 MiB: none fits beside the description", 20000,
                              64 << 20, 0, kPlenty, 1},
                    BoundCase{"support files of 30 MiB: two fit, the third is not asked for", 3, 30 << 20, 30 * kMiB,
                              kPlenty, 3},
                    BoundCase{"10 MiB above the reserve: each endless file is cut there until nothing is left", 20000,
                              100, 0, kFreeSpaceReserve + 10 * kMiB, 8},
                    BoundCase{"a disk at the reserve: not even the description", 3, 100, 0, kFreeSpaceReserve, 0}));

TEST_F(UpdateDecisions, FreeSpaceThatCannotBeFoundOutDownloadsNothing)
{
    // Without a free-space figure not even the description is fetched.
    freeBytes = std::nullopt;
    Describe("1 helper.dll 100 0 0\n");

    EXPECT_TRUE(Run());

    EXPECT_TRUE(downloader.requested.empty());
}

TEST_F(UpdateDecisions, OnceNothingIsLeftTheProgramsOwnRecordIsStillCompared)
{
    downloader.endless.insert(kBase + "endless.dll");
    // endless.dll uses up the budget, so next.dll is skipped, but the program record is still
    // compared and raises the question.
    Describe("1 endless.dll 100 0 0\n1 next.dll 100 0 0\n0 LedgerKeeper 5000 0 0\n");
    downloader.files[kBase + "next.dll"] = "never asked for";

    EXPECT_TRUE(Run());

    EXPECT_EQ(downloader.requested, Requested({"update.dat", "endless.dll"}));
    EXPECT_EQ(desktop.questions.size(), 1u);
}

TEST_F(UpdateDecisions, DescriptionOverItsBoundIsNotRead)
{
    // The downloader bounds what it fetches; a description file that is larger
    // all the same (put there by hand, say) is not looked at either.
    class OversizedDownloader : public UpdateDownloader
    {
    public:
        int calls = 0;
        DownloadResult Download(const DownloadRequest& request) override
        {
            ++calls;
            // The padding alone fills kMaxDescriptionBytes, so the record that follows lies past
            // the bound.
            std::string text(kMaxDescriptionBytes, ' ');
            text += "1 helper.dll 100 0 0\n";
            WriteBytes(request.target, Bytes(text));
            return {true, text.size()};
        }
    } oversized;
    // This context is built by hand with this test's own downloader in place of the fixture's.
    UpdateContext context{folders, kBase, kInstaller, kNow, &oversized, &settings, &desktop};

    EXPECT_TRUE(RunUpdateCheck(context));

    // A single call shows that helper.dll was never fetched, because the description was not read.
    EXPECT_EQ(oversized.calls, 1);
    EXPECT_TRUE(desktop.questions.empty());
}

// --- failures let the program start ---

TEST_F(UpdateDecisions, FailedDescriptionDownloadStartsTheProgram)
{
    EXPECT_TRUE(Run());

    EXPECT_EQ(downloader.requested, Requested({"update.dat"}));
    EXPECT_TRUE(desktop.questions.empty());
}

TEST_F(UpdateDecisions, DescriptionThatIsADirectoryStartsTheProgram)
{
    // The download "succeeds" but leaves no readable file.
    downloader.files.clear();
    // The description's target is a folder, so the success reported by the downloader leaves no
    // file to read.
    std::filesystem::create_directories(folders.program / "update.dat");
    class NothingDownloader : public UpdateDownloader
    {
    public:
        DownloadResult Download(const DownloadRequest&) override { return {true, 0}; }
    } nothing;
    UpdateContext context{folders, kBase, kInstaller, kNow, &nothing, &settings, &desktop};

    EXPECT_TRUE(RunUpdateCheck(context));
    EXPECT_TRUE(desktop.questions.empty());
}

TEST_F(UpdateDecisions, MissingProgramFolderIsCreatedForTheOwnerOnly)
{
    // Removing home leaves the check to create the program folder itself.
    std::filesystem::remove_all(temp.path() / "home");
    Describe("");

    EXPECT_TRUE(Run());

    struct stat info
    {};
    ASSERT_EQ(::stat(folders.program.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Only the owner may read, write or enter the new folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(downloader.requested, Requested({"update.dat"}));
}

TEST_F(UpdateDecisions, ProgramFolderThatCannotBeMadeStartsTheProgramWithoutDownloading)
{
    std::filesystem::remove_all(temp.path() / "home");
    // A regular file where the folder's parent must go makes the folder impossible to create, so
    // no download starts.
    WriteBytes(temp.path() / "home", Bytes("a regular file where the product folder must go"));
    Describe("1 helper.dll 100 0 0\n");

    EXPECT_TRUE(Run());

    EXPECT_TRUE(downloader.requested.empty());
    EXPECT_TRUE(desktop.questions.empty());
}

TEST_F(UpdateDecisions, SizeComparesTheLow32BitsOfTheFile)
{
    const auto file = folders.program / "huge.dat";
    WriteBytes(file, {});
    std::error_code error;
    // The file is 4 GiB plus 20 bytes, and its record states 20. It matches because only the low
    // 32 bits of the size are compared. The test is skipped where such a file cannot be made.
    std::filesystem::resize_file(file, (std::uint64_t{1} << 32) + 20, error); // sparse where the file system can
    if (error) {
        GTEST_SKIP() << "no room for a file over 4 GiB here";
    }
    const auto info = ReadFileInfo(file);
    ASSERT_TRUE(info.has_value());
    char line[100];
    std::snprintf(line, sizeof line, "1 huge.dat 20 %x %x\n", info->lastWrite.Low(), info->lastWrite.High());
    Describe(line);

    EXPECT_TRUE(Run());

    EXPECT_EQ(downloader.requested, Requested({"update.dat"}));
}

} // namespace
} // namespace lk
