/*
 * Checks StartDetached. It must return 0 while the started program still runs, and pass each
 * argument as literal text. The program gets /dev/null on its standard input, output and error.
 * When the program cannot start, the call returns an errno value, and EINVAL for an empty argument
 * list. The fixture writes shell scripts into a temporary folder and polls a file the script
 * writes, because the test cannot wait on the program.
 */
#include "core/platform/DetachedProgram.h"

#include "support/TempFolder.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace lk {
namespace {

class DetachedProgramTest : public testing::Test
{
protected:
    test::TempFolder temp;
    std::filesystem::path noted = temp.path() / "noted";
    std::filesystem::path release = temp.path() / "release";

    // Scripts are made runnable for the owner by default; a narrower perms value yields a script
    // the system refuses to run.
    std::filesystem::path WriteScript(const std::string& name, const std::string& body,
                                      std::filesystem::perms perms = std::filesystem::perms::owner_all)
    {
        std::filesystem::path script = temp.path() / name;
        std::ofstream(script) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(script, perms);
        return script;
    }

    // What the program noted, once it has noted its last line.
    std::string Noted(const std::string& lastLine)
    {
        // Polls 1500 times 10 ms, about 15 seconds. A fixed sentence on timeout makes the
        // comparison fail visibly instead of hanging.
        for (int tries = 0; tries < 1500; ++tries) {
            std::ifstream file(noted);
            std::string text{std::istreambuf_iterator<char>(file), {}};
            if (text.find(lastLine + "\n") != std::string::npos) {
                return text;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "the program noted nothing";
    }
};

// The program blocks until the test lets it go, which the test does only once
// the start has returned: a start that waited for the program would hang here.
TEST_F(DetachedProgramTest, ReturnsWhileTheProgramRunsWithItsArgumentsAndNoStandardStreams)
{
    // Opening a FIFO for reading blocks until a writer opens it, which is how the script is held
    // running.
    ASSERT_EQ(::mkfifo(release.c_str(), 0600), 0);
    // The script records its two arguments and where its descriptors 0, 1 and 2 point. It writes
    // "started" last, so Noted can tell when the file is complete.
    const std::filesystem::path program =
        WriteScript("program", "streams=\"$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\"\n"
                               "printf '%s\\n' \"$1\" \"$2\" \"$streams\" started > '" +
                                   noted.string() + "'\nread line < '" + release.string() + "'\n");

    // "$(touch x);" must arrive unchanged; passed through a shell, it would have been run rather
    // than printed.
    ASSERT_EQ(StartDetached({program.string(), "a b", "$(touch x);"}), 0);
    EXPECT_EQ(Noted("started"), "a b\n$(touch x);\n/dev/null\n/dev/null\n/dev/null\nstarted\n");
    // Lets the program end; without a reader (it never started) nothing waits.
    const int writer = ::open(release.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) {
        EXPECT_EQ(::write(writer, "go\n", 3), 3);
        ::close(writer);
    }
}

struct FailedStart
{
    const char* name;
    std::filesystem::perms perms;
    int error;
};

class DetachedProgramFailureTest : public DetachedProgramTest, public testing::WithParamInterface<FailedStart>
{};

TEST_P(DetachedProgramFailureTest, SaysWhyTheProgramDidNotRun)
{
    const FailedStart& c = GetParam();
    const std::filesystem::path program =
        c.perms == std::filesystem::perms::none ? temp.path() / "missing" : WriteScript("program", "exit 0\n", c.perms);
    EXPECT_EQ(StartDetached({program.string()}), c.error);
}

INSTANTIATE_TEST_SUITE_P(Programs, DetachedProgramFailureTest,
                         testing::Values(FailedStart{"Missing", std::filesystem::perms::none, ENOENT},
                                         FailedStart{"NotExecutable", std::filesystem::perms::owner_read, EACCES}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DetachedProgramEmptyTest, NoProgramIsNoStart)
{
    EXPECT_EQ(StartDetached({}), EINVAL);
}

} // namespace
} // namespace lk
