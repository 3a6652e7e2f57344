#pragma once

#include "core/platform/FileDescriptor.h"

#include <optional>
#include <string_view>

namespace lk::cli {

// The controlling terminal of the process (/dev/tty), whatever standard input
// and output are redirected to; closed when it goes out of scope. Questions and
// passwords go this way so that they reach the person at the keyboard, also
// when the data flows through pipes.
class Terminal
{
public:
    Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Whether the process has a terminal at all.
    bool IsOpen() const { return m_fd.valid(); }
    int fd() const { return m_fd.get(); }

    void Write(std::string_view text) const;

private:
    FileDescriptor m_fd;
};

// Asks `question` at the terminal with " (y/N) " and reads one line: true for
// "y" or "yes" (any letter case), false for anything else or the end of input.
// Nothing when there is no terminal to ask.
std::optional<bool> AskAtTerminal(std::string_view question);

} // namespace lk::cli
