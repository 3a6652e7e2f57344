#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lk::test {
namespace {

// How long a child may stay silent before a wait for its output gives up:
// far beyond anything the tool takes, so only a hang ends a wait.
constexpr int kSilenceMs = 60000;

[[noreturn]] void Exec(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args, Input input)
{
    // The child closes this pipe's writing end by its exec: until then it is
    // a copy of the test, whose memory holds everything the test knows.
    int execed[2];
    if (::pipe2(execed, O_CLOEXEC) != 0) {
        return;
    }
    int inputPipe[2] = {-1, -1};
    if (input == Input::Terminal) {
        int master = -1;
        m_pid = ::forkpty(&master, nullptr, nullptr, nullptr);
        if (m_pid == 0) {
            Exec(program, args);
        }
        m_input = master;
        m_terminal = master;
    } else if (::pipe2(inputPipe, O_CLOEXEC) == 0) {
        m_pid = ::fork();
        if (m_pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(inputPipe[0], STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            Exec(program, args);
        }
        ::close(inputPipe[0]);
        m_input = inputPipe[1];
    }
    ::close(execed[1]);
    char byte = 0;
    while (m_pid > 0 && ::read(execed[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(execed[0]);
}

ChildProcess::~ChildProcess()
{
    Kill();
    if (m_input >= 0 && m_input != m_terminal) {
        ::close(m_input);
    }
    if (m_terminal >= 0) {
        ::close(m_terminal);
    }
}

void ChildProcess::Write(std::string_view text)
{
    while (m_input >= 0 && !text.empty()) {
        const ssize_t written = ::write(m_input, text.data(), text.size());
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

void ChildProcess::CloseInput()
{
    if (m_input >= 0 && m_input != m_terminal) {
        ::close(m_input);
        m_input = -1;
    } else if (m_terminal >= 0) {
        Write("\x04"); // the terminal's end of input
    }
}

bool ChildProcess::ReadShown(int timeoutMs)
{
    if (m_terminal < 0) {
        return false;
    }
    pollfd ready{m_terminal, POLLIN, 0};
    if (::poll(&ready, 1, timeoutMs) <= 0) {
        return false;
    }
    char buffer[4096];
    const ssize_t got = ::read(m_terminal, buffer, sizeof buffer);
    if (got <= 0) {
        return false; // the child has closed its side: it has ended
    }
    m_shown.append(buffer, static_cast<std::size_t>(got));
    return true;
}

bool ChildProcess::WaitFor(std::string_view text)
{
    while (m_shown.find(text) == std::string::npos) {
        if (!ReadShown(kSilenceMs)) {
            return false;
        }
    }
    return true;
}

std::optional<int> ChildProcess::Wait()
{
    // Whatever the child still shows is read, so that it never blocks on a full terminal.
    while (Running()) {
        if (!ReadShown(50)) {
            ::usleep(10000);
        }
    }
    while (ReadShown(0)) {
    }
    return m_status;
}

bool ChildProcess::Running()
{
    if (m_ended || m_pid <= 0) {
        return false;
    }
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_ended = true;
        m_status = WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
        return false;
    }
    return true;
}

void ChildProcess::Kill()
{
    if (Running()) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_ended = true;
    }
}

} // namespace lk::test
