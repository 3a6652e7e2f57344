#pragma once

#include <memory>

namespace lk {

// The terminal open as `fd` without echo while this lives (the line end the
// person types still shows); its settings as they were afterwards.
class TerminalEchoOff
{
public:
    explicit TerminalEchoOff(int fd);
    ~TerminalEchoOff();
    TerminalEchoOff(const TerminalEchoOff&) = delete;
    TerminalEchoOff& operator=(const TerminalEchoOff&) = delete;

    // Whether echo is off: false when `fd` is no terminal or it refused.
    bool IsQuiet() const { return m_saved != nullptr; }

private:
    struct SavedSettings;

    int m_fd;
    // The settings to put back; only while echo is off.
    std::unique_ptr<SavedSettings> m_saved;
};

} // namespace lk
