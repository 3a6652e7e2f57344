#pragma once

#include <ostream>
#include <streambuf>

namespace lk::cli {

// A stream straight onto a file descriptor, without a buffer of its own or the
// C library's: what the commands print (listings, passwords asked for) goes to
// the descriptor as it is written, and no copy of it stays behind in the
// process once the command's own copy is wiped.
class DescriptorOutput final : public std::ostream
{
public:
    explicit DescriptorOutput(int fd);

private:
    class Unbuffered final : public std::streambuf
    {
    public:
        explicit Unbuffered(int fd) : fd_(fd) {}

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;

    private:
        int fd_;
    };

    Unbuffered buffer_;
};

} // namespace lk::cli
