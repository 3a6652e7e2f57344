// Passwords typed at the terminal or given on standard input live only in
// guarded memory while the tool holds them: the tool runs as a child process,
// waits in the middle of reading (or between two prompts), and the test reads
// the child's whole memory through /proc/PID/mem. Every place the password
// stands must lie in libsodium's guarded allocation, a readable and writable
// mapping fenced on both sides by an inaccessible page; a C library or stream
// buffer, a string on the heap or a copy left on the stack would be found
// outside one. The passwords reach the child only through its input, never
// its arguments or environment.
#include "ChildProcess.h"
#include "CliRunner.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace lk {
namespace {

struct Mapping
{
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::string perms;
    std::string name;
};

std::vector<Mapping> Mappings(pid_t pid)
{
    std::vector<Mapping> mappings;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range;
        std::string offset;
        std::string device;
        std::string inode;
        Mapping mapping;
        fields >> range >> mapping.perms >> offset >> device >> inode;
        std::getline(fields >> std::ws, mapping.name);
        const std::size_t dash = range.find('-');
        mapping.start = std::stoull(range.substr(0, dash), nullptr, 16);
        mapping.end = std::stoull(range.substr(dash + 1), nullptr, 16);
        mappings.push_back(mapping);
    }
    return mappings;
}

// libsodium's guarded allocation: an anonymous readable and writable mapping
// with an inaccessible page right before and right after it.
bool IsGuarded(const std::vector<Mapping>& mappings, std::uintptr_t address)
{
    const auto inside = std::find_if(mappings.begin(), mappings.end(),
                                     [&](const Mapping& m) { return m.start <= address && address < m.end; });
    if (inside == mappings.end() || inside == mappings.begin() || inside + 1 == mappings.end()) {
        return false;
    }
    const Mapping& before = *(inside - 1);
    const Mapping& after = *(inside + 1);
    return inside->perms.starts_with("rw") && inside->name.empty() && before.end == inside->start &&
           before.perms.starts_with("---") && after.start == inside->end && after.perms.starts_with("---");
}

struct Sighting
{
    std::uintptr_t address = 0;
    std::string where; // the mapping's name, for the failure message
    bool guarded = false;
};

struct MemoryScan
{
    bool permitted = true; // the system let the test read the child's memory
    std::vector<Sighting> sightings;

    bool OnlyGuarded() const
    {
        return std::all_of(sightings.begin(), sightings.end(), [](const Sighting& s) { return s.guarded; });
    }
    std::string Describe() const
    {
        std::ostringstream text;
        for (const Sighting& s : sightings) {
            text << std::hex << "0x" << s.address << " in " << (s.where.empty() ? "[anonymous]" : s.where)
                 << (s.guarded ? " (guarded)" : " (NOT guarded)") << '\n';
        }
        return text.str();
    }
};

// Every place in the child's readable memory where `needle` stands.
MemoryScan Scan(pid_t pid, std::string_view needle)
{
    MemoryScan scan;
    const int memory = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (memory < 0) {
        scan.permitted = false;
        return scan;
    }
    const std::vector<Mapping> mappings = Mappings(pid);
    constexpr std::size_t kChunk = 1 << 20;
    std::string buffer(kChunk + needle.size(), '\0');
    bool anyRead = false;
    for (const Mapping& mapping : mappings) {
        if (!mapping.perms.starts_with("r") || mapping.name == "[vvar]") {
            continue;
        }
        for (std::uintptr_t at = mapping.start; at < mapping.end; at += kChunk) {
            const std::size_t want = std::min<std::uintptr_t>(kChunk + needle.size() - 1, mapping.end - at);
            const ssize_t got = ::pread(memory, buffer.data(), want, static_cast<off_t>(at));
            if (got <= 0) {
                scan.permitted = scan.permitted && !(errno == EACCES || errno == EPERM);
                break;
            }
            anyRead = true;
            const std::string_view chunk(buffer.data(), static_cast<std::size_t>(got));
            for (std::size_t found = chunk.find(needle); found != std::string_view::npos && found < kChunk;
                 found = chunk.find(needle, found + 1)) {
                scan.sightings.push_back({at + found, mapping.name, IsGuarded(mappings, at + found)});
            }
        }
    }
    ::close(memory);
    scan.permitted = scan.permitted && anyRead;
    return scan;
}

// Scans until `needle` turns up (the child reads at its own pace), as long as
// the child runs.
MemoryScan ScanOnceThere(test::ChildProcess& child, std::string_view needle)
{
    MemoryScan scan;
    for (int attempt = 0; attempt < 6000 && child.Running(); ++attempt) {
        scan = Scan(child.pid(), needle);
        if (!scan.permitted || !scan.sightings.empty()) {
            return scan;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return scan;
}

class SecretMemoryTest : public ::testing::Test
{
protected:
    test::TempFolder temp;
    Folders folders = temp.folders();
    const std::string home = temp.folders().product.string();

    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "under AddressSanitizer the tool's memory holds terabytes of shadow mappings, "
                        "too many to read through /proc/PID/mem";
#endif
    }

    // The child's memory must be readable: skip, saying why, where the system forbids it.
    static void RequireReadable(const MemoryScan& scan)
    {
        if (!scan.permitted) {
            GTEST_SKIP() << "this system does not let the test read a child's memory through /proc/PID/mem "
                            "(ptrace access denied: run as root or with kernel.yama.ptrace_scope 0 or 1)";
        }
    }

    void ExpectOnlyGuarded(const MemoryScan& scan, std::string_view what)
    {
        ASSERT_FALSE(scan.sightings.empty()) << what << " was never found: the scan cannot show anything";
        EXPECT_TRUE(scan.OnlyGuarded()) << what << " stands outside guarded memory:\n" << scan.Describe();
    }

    void ProtectWith(const std::string& master)
    {
        ASSERT_EQ(test::RunCliWithMasterInput(folders, {"protect"}, master + "\n").status, 0);
    }
};

struct PipeCase
{
    const char* name;
    std::vector<std::string> args; // after --home DIR
    std::string typed;             // a password, without its line end: the child waits for the rest
};

class SecretFromStandardInput : public SecretMemoryTest, public testing::WithParamInterface<PipeCase>
{};

TEST_P(SecretFromStandardInput, StandsOnlyInGuardedMemoryWhileBeingRead)
{
    std::vector<std::string> args{"--home", home};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    test::ChildProcess child(LK_CLI_PROGRAM, args, test::ChildProcess::Input::Pipe);
    ASSERT_TRUE(child.Started());
    child.Write(GetParam().typed);

    const MemoryScan scan = ScanOnceThere(child, GetParam().typed);
    RequireReadable(scan);
    ExpectOnlyGuarded(scan, "the password");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SecretFromStandardInput,
    testing::Values(PipeCase{"AccountPassword",
                             {"add", "--name", "Mail", "--url", "mail.example", "--password-stdin"},
                             "Account-Marker-QX73-pw"},
                    PipeCase{"MasterPassword", {"--master-stdin", "protect"}, "Master-Marker-ZK41-pw"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SecretMemoryTest, AMasterPasswordTypedAtTheTerminalStandsOnlyInGuardedMemory)
{
    const std::string typed = "Typed-Marker-PW58-pw";
    test::ChildProcess child(LK_CLI_PROGRAM, {"--home", home, "protect"}, test::ChildProcess::Input::Terminal);
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.WaitFor("New master password: ")) << child.Shown();
    child.Write(typed + "\n");
    // Held while the tool waits for it to be repeated.
    ASSERT_TRUE(child.WaitFor("Repeat the new master password: ")) << child.Shown();

    const MemoryScan scan = Scan(child.pid(), typed);
    RequireReadable(scan);
    ExpectOnlyGuarded(scan, "the typed master password");
    EXPECT_EQ(child.Shown().find(typed), std::string::npos) << "typed without echo";
}

TEST_F(SecretMemoryTest, AMasterPasswordOnceUsedIsWipedFromEveryPlace)
{
    const std::string master = "Unlock-Marker-MT90-pw";
    const std::string account = "Account-Marker-RB22-pw";
    ProtectWith(master);
    test::ChildProcess child(LK_CLI_PROGRAM,
                             {"--home", home, "--master-stdin", "add", "--name", "Mail", "--url", "mail.example",
                              "--user", "me", "--password-stdin"},
                             test::ChildProcess::Input::Pipe);
    ASSERT_TRUE(child.Started());
    child.Write(master + "\n" + account);

    // The account password is being read: the store has been unlocked with the master password.
    const MemoryScan accountScan = ScanOnceThere(child, account);
    RequireReadable(accountScan);
    ExpectOnlyGuarded(accountScan, "the account password");
    const MemoryScan masterScan = Scan(child.pid(), master);
    EXPECT_TRUE(masterScan.sightings.empty()) << "the master password outlived the unlock:\n" << masterScan.Describe();

    child.Write("\n");
    child.CloseInput();
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(test::RunCliWithMasterInput(folders, {"show", "Mail", "--password"}, master + "\n").out.find(account) !=
                  std::string::npos,
              true);
}

} // namespace
} // namespace lk
