#pragma once

#include <string_view>

namespace lk::test {

// A file descriptor that reads `text` from its start and then ends, as a
// command's standard input would: an anonymous file in memory, closed when
// this goes out of scope. Commands read their passwords from a descriptor
// (never through a stream's buffer), so tests hand them one of these.
class StandardInput
{
public:
    explicit StandardInput(std::string_view text);
    ~StandardInput();
    StandardInput(const StandardInput&) = delete;
    StandardInput& operator=(const StandardInput&) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

} // namespace lk::test
