/*
 * Fills an in-memory file with the given text and rewinds it so a reader starts at the first byte;
 * the destructor closes it.
 */
#include "support/StandardInput.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace lk::test {

StandardInput::StandardInput(std::string_view text) : m_fd(::memfd_create("standard input", MFD_CLOEXEC))
{
    EXPECT_GE(m_fd, 0) << "an anonymous file for the input";
    while (m_fd >= 0 && !text.empty()) {
        const ssize_t written = ::write(m_fd, text.data(), text.size());
        if (written <= 0) {
            ADD_FAILURE() << "the input could not be written";
            break;
        }
        // A partial write leaves the rest of the text for the next pass.
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    if (m_fd >= 0) {
        ::lseek(m_fd, 0, SEEK_SET);
    }
}

StandardInput::~StandardInput()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

} // namespace lk::test
