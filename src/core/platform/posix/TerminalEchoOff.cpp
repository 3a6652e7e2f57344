/*
 * Turns off echo on a terminal while the object lives, so typed input is not shown, and restores
 * the saved settings when it goes.
 */
#include "core/platform/TerminalEchoOff.h"

#include <termios.h>

namespace lk {

struct TerminalEchoOff::SavedSettings
{
    termios settings{};
};

TerminalEchoOff::TerminalEchoOff(int fd) : m_fd(fd)
{
    auto saved = std::make_unique<SavedSettings>();
    if (::tcgetattr(m_fd, &saved->settings) != 0) {
        return;
    }
    termios quiet = saved->settings;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // ECHONL still echoes the newline, so the cursor moves on after Enter.
    quiet.c_lflag |= ECHONL;
    // TCSAFLUSH also discards input that was typed before the change.
    if (::tcsetattr(m_fd, TCSAFLUSH, &quiet) == 0) {
        // Kept only when the change took effect, so the destructor restores nothing on a
        // descriptor that is not a terminal.
        m_saved = std::move(saved);
    }
}

TerminalEchoOff::~TerminalEchoOff()
{
    if (m_saved) {
        ::tcsetattr(m_fd, TCSAFLUSH, &m_saved->settings);
    }
}

} // namespace lk
