#include "core/platform/DetachedProgram.h"

#include "core/platform/FileDescriptor.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lk {

namespace {

// In the forked child: tells the parent why the start failed, and ends.
[[noreturn]] void FailInChild(int pipe, int error)
{
    [[maybe_unused]] const ssize_t told = ::write(pipe, &error, sizeof error);
    ::_exit(127);
}

// Runs in the forked child, where only async-signal-safe calls are allowed:
// the arguments were made ready before the fork. A second fork leaves the
// program without a parent here, so it never becomes a zombie of this process.
[[noreturn]] void RunApart(const std::vector<char*>& argv, int failurePipe)
{
    ::setsid();
    const pid_t program = ::fork();
    if (program < 0) {
        FailInChild(failurePipe, errno);
    }
    if (program > 0) {
        ::_exit(0);
    }
    const int devNull = ::open("/dev/null", O_RDWR);
    if (devNull < 0) {
        FailInChild(failurePipe, errno);
    }
    for (int stream = 0; stream <= 2; ++stream) {
        ::dup2(devNull, stream);
    }
    if (devNull > 2) {
        ::close(devNull);
    }
    ::execvp(argv[0], argv.data());
    FailInChild(failurePipe, errno);
}

// The errno the child wrote before it gave up; 0 when the pipe closed empty,
// which it does on the program's exec (the pipe is closed on exec).
int FailureFromChild(int pipe)
{
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(pipe, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return errno;
    }
    return got == sizeof error ? error : 0;
}

} // namespace

int StartDetached(const std::vector<std::string>& command)
{
    if (command.empty()) {
        return EINVAL;
    }
    std::vector<std::string> arguments = command;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        return errno;
    }
    FileDescriptor readEnd(ends[0]);
    FileDescriptor writeEnd(ends[1]);
    const pid_t child = ::fork();
    if (child < 0) {
        return errno;
    }
    if (child == 0) {
        RunApart(argv, writeEnd.get());
    }
    writeEnd.Close();
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe ends empty once the program runs, or holds why it could not.
    if (const int error = FailureFromChild(readEnd.get()); error != 0) {
        return error;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : ECHILD;
}

} // namespace lk
