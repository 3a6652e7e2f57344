#pragma once

// The command-line tool run as a child process of the test, its standard input
// a pipe or a terminal of its own (a pseudo-terminal), so that a test can type
// at it, wait for what it shows and look into its memory while it waits.
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace lk::test {

class ChildProcess
{
public:
    enum class Input
    {
        Pipe,     // standard input is a pipe; standard output and error are discarded
        Terminal, // the child's controlling terminal, and its standard input, output and error
    };

    // Starts `program` with `args`; the environment is the test's own.
    ChildProcess(const std::string& program, const std::vector<std::string>& args, Input input);
    // A child still running is killed.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    bool Started() const { return m_pid > 0; }

    // Types `text` (a pipe: writes it).
    void Write(std::string_view text);
    // Ends the input (a pipe: closes it).
    void CloseInput();
    // Reads what the child shows on its terminal until `text` has appeared;
    // false when the child ends or falls silent for long first.
    bool WaitFor(std::string_view text);
    // All the child has shown on its terminal so far.
    const std::string& Shown() const { return m_shown; }
    // Waits for the child to end: its exit status, or nothing when a signal ended it.
    std::optional<int> Wait();
    // Whether the child is still running.
    bool Running();
    void Kill();

private:
    bool ReadShown(int timeoutMs);

    pid_t m_pid = -1;
    int m_input = -1;    // the pipe's writing end, or the terminal's master side
    int m_terminal = -1; // the terminal's master side, read for what is shown
    std::string m_shown;
    std::optional<int> m_status;
    bool m_ended = false;
};

} // namespace lk::test
