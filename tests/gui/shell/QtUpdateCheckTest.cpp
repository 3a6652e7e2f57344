/*
 * Runs the start-up update check that the main window runs, against a local HTTP server, with the
 * product folder, the base address and the stored settings all redirected to temporary places by
 * the fixture's SetUp. Each test serves a description, update.dat, whose lines read "kind name
 * size low high", together with the files it names. It then calls the check and judges it by three
 * things: the paths the server was asked for, in order; what the program folder holds afterwards;
 * and what the scripted desktop was asked. Parameterised suites reuse the fixture for upgrade
 * answers, unbounded answers, a small disk and redirects.
 */
#include "gui/shell/QtUpdateCheck.h"

#include "LocalHttpServer.h"
#include "core/platform/FileInfo.h"
#include "gui/shell/QtUpdateSettings.h"
#include "support/ScriptedDesktop.h"
#include "support/TempFolder.h"

#include <QSettings>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace lk {
namespace {

using namespace std::chrono_literals;
using test::FileNames;
using test::LocalHttpServer;
using test::ReadBytes;
using test::WriteBytes;

// Every served and expected path starts with this. A name "x" in a description is fetched as this
// prefix plus "x", because SetUp points the base address here.
const std::string kUpgradePath = "/upgrade/LedgerKeeper/1.8/";
// The exact question the check must show when the program's own record is out of date.
const std::u16string kQuestion = u"New version of LedgerKeeper is ready. Upgrade now?";

// Turns text into the byte form that ReadBytes returns, so file contents can be compared directly.
std::vector<std::uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// The whole start-up check as the main window runs it, against a server on
// 127.0.0.1, with the product folder and the settings in temporary places.
class StartupUpdateCheck : public testing::Test
{
protected:
    // Declared before `folders`, because members are initialised in declaration order and
    // `folders` is taken from `temp`.
    test::TempFolder temp;
    Folders folders = temp.folders();
    LocalHttpServer server;
    // Records every question, message and opened address, and answers questions from `answers` in
    // order.
    test::ScriptedDesktop desktop;

    // Clears the stored settings because a start time left by an earlier test would make the check
    // skip every request, as SecondStartWithinADayMakesNoRequest shows.
    void SetUp() override
    {
        ::setenv("LEDGERKEEPER_HOME", folders.product.c_str(), 1);
        UseBase(server.Address(kUpgradePath));
        QSettings(QtUpdateSettings::kOrganisation, QtUpdateSettings::kApplication).clear();
        // The program folder must exist before tests write installed files into it.
        std::filesystem::create_directories(folders.program);
    }

    // Both variables are removed so that a later test, or a test without this fixture, does not
    // inherit this test's folders or server.
    void TearDown() override
    {
        ::unsetenv("LEDGERKEEPER_HOME");
        ::unsetenv("LEDGERKEEPER_UPDATE_URL");
    }

    // Replaces the base address for one test; OffDisablesTheCheck passes "off" through here.
    static void UseBase(const std::string& base) { ::setenv("LEDGERKEEPER_UPDATE_URL", base.c_str(), 1); }

    // Allows 1 s per download, which ServerThatNeverAnswers relies on, and 30 s for the whole
    // check.
    bool Run() { return RunStartupUpdateCheck(desktop, 1s, 30s); }
    // A time-out per download far beyond what the test takes, so that only
    // the bounds under test can end a download.
    bool RunWithCheckLimit(std::chrono::milliseconds checkTimeLimit)
    {
        return RunStartupUpdateCheck(desktop, 60s, checkTimeLimit);
    }

    // When Describe is never called, update.dat answers 404, as
    // MissingDescriptionLetsTheProgramStart expects.
    void Describe(const std::string& text) { server.Serve(kUpgradePath + "update.dat", text); }
    void ServeFile(const std::string& name, const std::string& body) { server.Serve(kUpgradePath + name, body); }

    // Writes the file and returns a record that matches its real size and last-write time, so the
    // check finds it current. For example, "the program as installed" is 24 bytes, giving "0
    // LedgerKeeper 24 <low> <high>\n".
    std::string LocalFile(int kind, const std::string& name, std::string_view content)
    {
        WriteBytes(folders.program / name, Bytes(content));
        const auto info = ReadFileInfo(folders.program / name);
        EXPECT_TRUE(info.has_value());
        char line[160];
        std::snprintf(line, sizeof line, "%d %s %u %x %x\n", kind, name.c_str(), static_cast<unsigned>(info->size),
                      info->lastWrite.Low(), info->lastWrite.High());
        return line;
    }

    std::vector<std::string> Paths(std::initializer_list<const char*> names) const
    {
        std::vector<std::string> paths;
        for (const char* name : names) {
            paths.push_back(kUpgradePath + name);
        }
        return paths;
    }

    // The program folder holds nothing but these files: no temporary file left.
    void ExpectProgramFolderHolds(std::vector<std::string> names) const
    {
        // Sorted because the comparison below assumes FileNames lists names in sorted order.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(FileNames(folders.program), names);
    }
};

TEST_F(StartupUpdateCheck, SecondStartWithinADayMakesNoRequest)
{
    // An empty description has no records, so the first run makes exactly one request, and that
    // run stores the start time.
    Describe("");

    EXPECT_TRUE(Run());
    EXPECT_EQ(server.requestedPaths().size(), 1u);

    // The second run falls within a day of the first, so it makes no request at all.
    EXPECT_TRUE(Run());
    EXPECT_EQ(server.requestedPaths().size(), 1u);
    EXPECT_TRUE(desktop.questions.empty());
}

TEST_F(StartupUpdateCheck, UnreachableServerLetsTheProgramStart)
{
    // Nothing listens on the closed port, so the connection fails at once and Run must still
    // return true.
    UseBase("http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + kUpgradePath);

    EXPECT_TRUE(Run());

    EXPECT_TRUE(desktop.questions.empty());
    EXPECT_TRUE(desktop.messages.empty());
    ExpectProgramFolderHolds({});
}

TEST_F(StartupUpdateCheck, AllRecordsCurrentFetchesOnlyTheDescription)
{
    Describe(LocalFile(0, "LedgerKeeper", "the program as installed") +
             LocalFile(1, "helper.dll", "a support library, current"));
    // Served only so that a wrong request would succeed and change the file. The expected request
    // list proves it was never asked for.
    ServeFile("helper.dll", "should not be fetched");

    EXPECT_TRUE(Run());

    EXPECT_EQ(server.requestedPaths(), Paths({"update.dat"}));
    EXPECT_TRUE(desktop.questions.empty());
    EXPECT_EQ(ReadBytes(folders.program / "helper.dll"), Bytes("a support library, current"));
}

TEST_F(StartupUpdateCheck, OutOfDateSupportFileIsDownloadedAndTheNextRecordsAreHandled)
{
    WriteBytes(folders.program / "old.dll", Bytes("an old support library"));
    // old.dll's stated size of 4000 differs from its 22 installed bytes, and missing.dll is not
    // installed, so both are fetched. absent-on-server.dll answers 404 yet the later records are
    // still handled; kind 2 last.dat is also fetched.
    Describe("1 old.dll 4000 0 0\n1 missing.dll 100 0 0\n1 absent-on-server.dll 100 0 0\n" +
             LocalFile(0, "LedgerKeeper", "the program as installed") + "2 last.dat 100 0 0\n");
    ServeFile("old.dll", "the new support library");
    ServeFile("missing.dll", "a library the program folder lacked");
    ServeFile("last.dat", "the last record's file");

    EXPECT_TRUE(Run());

    // Requests follow the order of the description's records.
    EXPECT_EQ(server.requestedPaths(),
              Paths({"update.dat", "old.dll", "missing.dll", "absent-on-server.dll", "last.dat"}));
    EXPECT_EQ(ReadBytes(folders.program / "old.dll"), Bytes("the new support library"));
    EXPECT_EQ(ReadBytes(folders.program / "missing.dll"), Bytes("a library the program folder lacked"));
    EXPECT_EQ(ReadBytes(folders.program / "last.dat"), Bytes("the last record's file"));
    EXPECT_TRUE(desktop.questions.empty());
    // absent-on-server.dll is not created, and update.dat itself is kept in the program folder.
    ExpectProgramFolderHolds({"update.dat", "old.dll", "missing.dll", "LedgerKeeper", "last.dat"});
}

TEST_F(StartupUpdateCheck, ErrorPagesAndCutAnswersNeverReplaceAFile)
{
    WriteBytes(folders.program / "kept.dll", Bytes("the installed library"));
    WriteBytes(folders.program / "cut.dll", Bytes("the installed library"));
    Describe("1 kept.dll 100 0 0\n1 cut.dll 100 0 0\n1 broken.dll 100 0 0\n");
    server.Serve(kUpgradePath + "kept.dll", "<html>Internal error</html>", 500);
    // The answer is cut short of the length given by the last argument, so the body never arrives
    // whole.
    server.Serve(kUpgradePath + "cut.dll", "only the first part", 200, 100000);
    // broken.dll is not served: 404.

    EXPECT_TRUE(Run());

    EXPECT_EQ(server.requestedPaths(), Paths({"update.dat", "kept.dll", "cut.dll", "broken.dll"}));
    EXPECT_EQ(ReadBytes(folders.program / "kept.dll"), Bytes("the installed library"));
    EXPECT_EQ(ReadBytes(folders.program / "cut.dll"), Bytes("the installed library"));
    // The 500 page, the cut answer and the 404 each leave the installed file as it was, with no
    // temporary file and no broken.dll.
    ExpectProgramFolderHolds({"update.dat", "kept.dll", "cut.dll"});
}

TEST_F(StartupUpdateCheck, MissingDescriptionLetsTheProgramStart)
{
    EXPECT_TRUE(Run());

    EXPECT_EQ(server.requestedPaths(), Paths({"update.dat"}));
    ExpectProgramFolderHolds({});
}

struct UpgradeCase
{
    // `label` names the case in test output; `answer` is the reply given to the question.
    const char* label;
    bool answer;
    // `goesOn` is what Run must return; false means the program should not go on starting.
    bool goesOn;
    bool opensInstaller;
};

// Lets gtest print a case by its label instead of its raw bytes.
void PrintTo(const UpgradeCase& c, std::ostream* out)
{
    *out << c.label;
}

class StartupUpgradeQuestion : public StartupUpdateCheck, public testing::WithParamInterface<UpgradeCase>
{};

TEST_P(StartupUpgradeQuestion, OutOfDateProgramAsksUnderInformation)
{
    const UpgradeCase& c = GetParam();
    WriteBytes(folders.program / "LedgerKeeper", Bytes("the program as installed"));
    // 5000000 is not the size of the installed program file, so its kind 0 record is out of date
    // and the question is asked.
    Describe("0 LedgerKeeper 5000000 1 2\n1 after.dll 100 0 0\n");
    ServeFile("after.dll", "never looked at");
    desktop.answers = {c.answer};

    // Whatever the answer, the records after the program's are never requested, and the program
    // file is never replaced.
    EXPECT_EQ(Run(), c.goesOn);

    ASSERT_EQ(desktop.questions.size(), 1u);
    EXPECT_EQ(desktop.questions[0],
              (test::ScriptedDesktop::Shown{kQuestion, u"Information", DesktopPort::Owner::MainWindow}));
    EXPECT_EQ(desktop.openedAddresses,
              c.opensInstaller ? std::vector<std::string>{LEDGERKEEPER_INSTALLER_URL} : std::vector<std::string>{});
    EXPECT_EQ(server.requestedPaths(), Paths({"update.dat"}));
    EXPECT_EQ(ReadBytes(folders.program / "LedgerKeeper"), Bytes("the program as installed"));
}

INSTANTIATE_TEST_SUITE_P(Table, StartupUpgradeQuestion,
                         testing::Values(UpgradeCase{"No starts the program", false, true, false},
                                         UpgradeCase{"Yes opens the installer and ends", true, false, true}));

TEST_F(StartupUpdateCheck, NamesLeavingTheProgramFolderWriteNothingOutsideIt)
{
    // The first four names each leave the program folder through a parent step, a backslash, a
    // subfolder or an absolute path. Each must be skipped without any request.
    Describe("1 ../escape.txt 100 0 0\n1 ..\\escape.txt 100 0 0\n1 Account/escape.txt 100 0 0\n"
             "1 /tmp/escape.txt 100 0 0\n1 good.dll 100 0 0\n");
    for (const char* name : {"../escape.txt", "Account/escape.txt"}) {
        ServeFile(name, "escaped");
    }
    // Served one level above the upgrade path, so that a name resolved through ".." would find a
    // file there and be seen to escape.
    server.Serve("/upgrade/LedgerKeeper/escape.txt", "escaped");
    ServeFile("good.dll", "a good library");

    EXPECT_TRUE(Run());

    EXPECT_EQ(server.requestedPaths(), Paths({"update.dat", "good.dll"}));
    // The product folder holds only the Program folder, and the temporary root gains no
    // escape.txt.
    EXPECT_EQ(FileNames(folders.product), std::vector<std::string>{"Program"});
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "escape.txt"));
    ExpectProgramFolderHolds({"update.dat", "good.dll"});
}

TEST_F(StartupUpdateCheck, ServerThatNeverAnswersIsGivenUpAfterTheTimeOut)
{
    // update.dat is requested but never answered. Only the 1 s per-download time-out can end the
    // wait, and Run still returns true.
    server.SetBehaviour(LocalHttpServer::Behaviour::NeverAnswer);

    EXPECT_TRUE(Run());

    EXPECT_EQ(server.requestedPaths(), Paths({"update.dat"}));
    EXPECT_TRUE(desktop.questions.empty());
    ExpectProgramFolderHolds({});
}

// --- a hostile server ---

struct EndlessCase
{
    // `label` names the case; `name` is the file served without end.
    const char* label;
    const char* name;
    qint64 declaredLength; // negative: no length announced
    // The byte bound the check must stop reading at for that file.
    qint64 bound;
};

void PrintTo(const EndlessCase& c, std::ostream* out)
{
    *out << c.label;
}

class StartupEndlessAnswer : public StartupUpdateCheck, public testing::WithParamInterface<EndlessCase>
{};

TEST_P(StartupEndlessAnswer, IsCutOffAtItsBoundAndReplacesNothing)
{
    const EndlessCase& c = GetParam();
    WriteBytes(folders.program / "big.dll", Bytes("the installed library"));
    // For the description case, no description exists at all. Otherwise a 100-byte record that
    // does not match big.dll makes the check fetch it.
    if (std::string(c.name) == "update.dat") {
        server.StreamEndlessly(kUpgradePath + "update.dat", c.declaredLength);
    } else {
        Describe("1 big.dll 100 0 0\n");
        server.StreamEndlessly(kUpgradePath + c.name, c.declaredLength);
    }

    // A 60 s limit for the whole check, together with 60 s per download, leaves the byte bound as
    // the only thing that can stop the download within the test.
    EXPECT_TRUE(RunWithCheckLimit(60s));

    // Stopped at the bound, long before the time-outs: what the server got rid
    // of is the bound and what the connection buffers, not gigabytes.
    EXPECT_LT(server.streamedBytes(kUpgradePath + c.name), c.bound + (32 << 20));
    EXPECT_EQ(ReadBytes(folders.program / "big.dll"), Bytes("the installed library"));
    // update.dat is kept only when it arrived whole, that is, in the support-file cases.
    if (std::string(c.name) == "update.dat") {
        ExpectProgramFolderHolds({"big.dll"});
    } else {
        ExpectProgramFolderHolds({"big.dll", "update.dat"});
    }
    EXPECT_TRUE(desktop.questions.empty());
}

// 1 << 20 is 1 MiB for a description, 64 << 20 is 64 MiB for a support file, and 100LL << 30 is
// 100 GiB. A length one byte over 64 MiB must be refused as well.
INSTANTIATE_TEST_SUITE_P(
    Table, StartupEndlessAnswer,
    testing::Values(EndlessCase{"an endless description", "update.dat", -1, 1 << 20},
                    EndlessCase{"a description announcing 100 GB", "update.dat", 100LL << 30, 1 << 20},
                    EndlessCase{"an endless support file", "big.dll", -1, 64 << 20},
                    EndlessCase{"a support file announcing one byte too many", "big.dll", (64 << 20) + 1, 64 << 20}));

TEST_F(StartupUpdateCheck, SupportFileOfExactlyWhatTheCheckHasLeftArrives)
{
    // The description's own bytes count against the check's bound: its line
    // is as long whatever eight-digit size it names.
    const std::size_t lineLength = std::string("1 big.dll 67108864 0 0\n").size();
    // The body leaves exactly those 23 bytes of the check's bound for the description, so the two
    // together reach kMaxCheckBytes exactly.
    const std::string body(kMaxCheckBytes - lineLength, 'b');
    const std::string description = "1 big.dll " + std::to_string(body.size()) + " 0 0\n";
    // Holds only while the body's size still has eight digits.
    ASSERT_EQ(description.size(), lineLength);
    Describe(description);
    ServeFile("big.dll", body);

    EXPECT_TRUE(RunWithCheckLimit(60s));

    const auto info = ReadFileInfo(folders.program / "big.dll");
    ASSERT_TRUE(info.has_value());
    // Reaching the bound exactly is allowed, so the whole body must be written.
    EXPECT_EQ(info->size, body.size());
}

TEST_F(StartupUpdateCheck, SilentServerHoldsTheStartNoLongerThanTheWholeCheck)
{
    // Every record mismatches its local file, so all four would be fetched, and each one stalls.
    Describe("1 a.dll 100 0 0\n1 b.dll 100 0 0\n1 c.dll 100 0 0\n1 d.dll 100 0 0\n");
    for (const char* name : {"a.dll", "b.dll", "c.dll", "d.dll"}) {
        server.Stall(kUpgradePath + name);
    }

    // A 2 s limit for the whole check against 60 s per download, so the check's own time limit is
    // what ends the first stalled download.
    EXPECT_TRUE(RunWithCheckLimit(2s));

    // The first silent download uses up the check's time; no other starts.
    const std::vector<std::string>& requested = server.requestedPaths();
    ASSERT_FALSE(requested.empty());
    EXPECT_EQ(requested.front(), kUpgradePath + "update.dat");
    // update.dat plus at most one stalled file.
    EXPECT_LE(requested.size(), 2u);
    ExpectProgramFolderHolds({"update.dat"});
}

TEST_F(StartupUpdateCheck, ANameListedTwoThousandTimesIsRequestedOnce)
{
    std::string description;
    // Sizes run from 100 to 2099, so no two records are identical, yet they all name the same
    // file.
    for (int i = 0; i < 2000; ++i) {
        description += "1 again.dll " + std::to_string(100 + i) + " 0 0\n";
    }
    Describe(description);
    ServeFile("again.dll", "the server's library");

    EXPECT_TRUE(Run());

    EXPECT_EQ(server.requestedPaths(), Paths({"update.dat", "again.dll"}));
    EXPECT_EQ(ReadBytes(folders.program / "again.dll"), Bytes("the server's library"));
}

// --- a server that would fill the disk ---

// The program folder on a file system of its own, 100 MiB small, so that the
// reserve of free space is close: the hostile description lists 20,000 support
// files, each a stream that never ends.
struct FillCase
{
    const char* label;
    std::uint32_t statedSize; // what each record says of its file
    qint64 declaredLength;    // what each answer announces; negative: nothing
};

void PrintTo(const FillCase& c, std::ostream* out)
{
    *out << c.label;
}

class StartupUpdateCheckOnASmallDisk : public StartupUpdateCheck, public testing::WithParamInterface<FillCase>
{
protected:
    // 100 << 20 is 104857600 bytes.
    static constexpr std::uint64_t kDiskBytes = std::uint64_t{100} << 20;
    bool mounted = false;

    // The base SetUp runs first for the environment and the settings. Mounting over the product
    // folder then hides the Program folder created there, so it is created again inside the mount.
    void SetUp() override
    {
        StartupUpdateCheck::SetUp();
        const std::string options = "size=" + std::to_string(kDiskBytes) + ",mode=0700";
        // Without the right to mount, the test is skipped. `mounted` then stays false, so TearDown
        // leaves the mount alone.
        if (::mount("tmpfs", folders.product.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            GTEST_SKIP() << "a small file system of its own needs the right to mount one (root): "
                         << std::strerror(errno);
        }
        mounted = true;
        std::filesystem::create_directories(folders.program);
    }

    void TearDown() override
    {
        if (mounted) {
            ::umount2(folders.product.c_str(), MNT_DETACH);
        }
        StartupUpdateCheck::TearDown();
    }

    std::uint64_t FreeBytes() const
    {
        struct statvfs info
        {};
        EXPECT_EQ(::statvfs(folders.program.c_str(), &info), 0);
        // f_bavail counts only the blocks available without privilege, and multiplying by f_frsize
        // turns them into bytes.
        return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    }
};

TEST_P(StartupUpdateCheckOnASmallDisk, ReadsAtMostTheCheckBoundAndKeepsTheReserveFree)
{
    const FillCase& c = GetParam();
    std::string description;
    std::vector<std::string> paths;
    // 20000 records, each naming a file that streams without end and that the description says is
    // out of date.
    for (int i = 0; i < 20000; ++i) {
        const std::string name = "fill" + std::to_string(i) + ".dll";
        description += "1 " + name + " " + std::to_string(c.statedSize) + " 0 0\n";
        paths.push_back(kUpgradePath + name);
        server.StreamEndlessly(paths.back(), c.declaredLength);
    }
    Describe(description);
    // The free space as the downloads go, looked at between the chunks they take.
    std::uint64_t leastFree = FreeBytes();
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { leastFree = std::min(leastFree, FreeBytes()); });
    // A 1 ms timer samples free space whenever Run lets the Qt event loop run.
    sampler.start(1);

    EXPECT_TRUE(RunWithCheckLimit(60s));

    sampler.stop();
    // Free space must never drop below the reserve at any sample.
    EXPECT_GE(leastFree, kFreeSpaceReserve);
    qint64 streamed = 0;
    for (const std::string& path : paths) {
        streamed += server.streamedBytes(path);
    }
    // What the connections had taken when they were cut is all that goes past the bound.
    EXPECT_LT(streamed, static_cast<qint64>(kMaxCheckBytes) + (32 << 20));
    // update.dat plus at most three files before the byte bound or the reserve stops the check.
    EXPECT_LE(server.requestedPaths().size(), 4u);
    ExpectProgramFolderHolds({"update.dat"});
}

INSTANTIATE_TEST_SUITE_P(Table, StartupUpdateCheckOnASmallDisk,
                         testing::Values(FillCase{"records that understate endless files", 100, -1},
                                         FillCase{"records and answers of 64 MiB each", 64 << 20, 64 << 20}));

struct RedirectCase
{
    const char* label;
    // Where update.dat is sent: to `other` (another port), to another name of
    // this host, or to another path of this very server.
    enum class To
    {
        OtherPort,
        OtherHostName,
        SameServer,
    } to;
    // `followed`: whether the check must fetch from `location`.
    bool followed;
};

void PrintTo(const RedirectCase& c, std::ostream* out)
{
    *out << c.label;
}

class StartupRedirect : public StartupUpdateCheck, public testing::WithParamInterface<RedirectCase>
{};

TEST_P(StartupRedirect, IsFollowedOnlyToTheSameSchemeHostAndPort)
{
    const RedirectCase& c = GetParam();
    // A second server on another port. Its requests must stay empty in every case.
    LocalHttpServer other;
    const std::string description = "1 helper.dll 100 0 0\n";
    other.Serve("/moved/update.dat", description);
    server.Serve("/moved/update.dat", description);
    ServeFile("helper.dll", "the helper library");
    std::string location;
    switch (c.to) {
    case RedirectCase::To::OtherPort:
        location = other.Address("/moved/update.dat");
        break;
    case RedirectCase::To::OtherHostName:
        location = "http://localhost:" + server.Address("").substr(std::string("http://127.0.0.1:").size()) +
                   "/moved/update.dat";
        break;
    case RedirectCase::To::SameServer:
        location = "/moved/update.dat";
        break;
    }
    server.Redirect(kUpgradePath + "update.dat", location);

    EXPECT_TRUE(Run());

    EXPECT_TRUE(other.requestedPaths().empty());
    if (c.followed) {
        // The redirect changes where update.dat comes from, but helper.dll is still requested
        // under the original base path.
        EXPECT_EQ(server.requestedPaths(), (std::vector<std::string>{kUpgradePath + "update.dat", "/moved/update.dat",
                                                                     kUpgradePath + "helper.dll"}));
        EXPECT_EQ(ReadBytes(folders.program / "update.dat"), Bytes(description));
        ExpectProgramFolderHolds({"update.dat", "helper.dll"});
    } else {
        // A refused redirect ends the check after the first request and saves nothing.
        EXPECT_EQ(server.requestedPaths(), Paths({"update.dat"}));
        ExpectProgramFolderHolds({});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartupRedirect,
    testing::Values(RedirectCase{"to another port", RedirectCase::To::OtherPort, false},
                    RedirectCase{"to another name of the host", RedirectCase::To::OtherHostName, false},
                    RedirectCase{"to another path of the server", RedirectCase::To::SameServer, true}));

TEST_F(StartupUpdateCheck, OffDisablesTheCheck)
{
    Describe("0 LedgerKeeper 5000000 1 2\n");
    // The comparison ignores case, so both spellings disable the check.
    for (const char* off : {"off", "OFF"}) {
        UseBase(off);
        EXPECT_TRUE(Run()) << off;
    }

    EXPECT_TRUE(server.requestedPaths().empty());
    // A disabled check does not store a start time either.
    EXPECT_FALSE(QtUpdateSettings().LastStartTime().has_value());
}

TEST_F(StartupUpdateCheck, BaseAddressWithoutItsFinalSlashStillReachesTheFiles)
{
    // Given without its final slash, the base must still resolve update.dat under the upgrade
    // path, not next to it.
    UseBase(server.Address("/upgrade/LedgerKeeper/1.8"));
    Describe("");

    EXPECT_TRUE(Run());

    EXPECT_EQ(server.requestedPaths(), Paths({"update.dat"}));
}

TEST(UpdateSettingsInQSettings, RemembersTheStartTimeAndTakesGarbageAsNone)
{
    QSettings(QtUpdateSettings::kOrganisation, QtUpdateSettings::kApplication).clear();
    QtUpdateSettings settings;
    EXPECT_FALSE(settings.LastStartTime().has_value());

    // 4000000000 is above 2147483647, so it survives only if it is stored wider than a signed
    // 32-bit integer.
    settings.SetLastStartTime(4000000000u);
    EXPECT_EQ(QtUpdateSettings().LastStartTime(), 4000000000u);

    QSettings(QtUpdateSettings::kOrganisation, QtUpdateSettings::kApplication)
        .setValue(QtUpdateSettings::kLastStartKey, "yesterday");
    EXPECT_FALSE(QtUpdateSettings().LastStartTime().has_value());
}

} // namespace
} // namespace lk
