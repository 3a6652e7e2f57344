/*
 * Implements an output stream whose stream buffer passes every character, or run of characters,
 * straight to the descriptor through WriteAll, holding nothing back in between.
 */
#include "cli/DescriptorOutput.h"

#include "core/platform/WriteAll.h"

#include <string_view>

namespace lk::cli {

// The ostream base is built with no buffer, because the base is constructed before the member
// buffer_; rdbuf attaches buffer_ once it exists.
DescriptorOutput::DescriptorOutput(int fd) : std::ostream(nullptr), buffer_(fd)
{
    rdbuf(&buffer_);
}

DescriptorOutput::Unbuffered::int_type DescriptorOutput::Unbuffered::overflow(int_type c)
{
    // An EOF argument carries no character to write; not_eof reports success for it.
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char one = traits_type::to_char_type(c);
    // A failed write returns eof, which makes the stream set badbit; xsputn returns 0 for the same
    // case.
    return WriteAll(fd_, std::string_view(&one, 1)) ? c : traits_type::eof();
}

std::streamsize DescriptorOutput::Unbuffered::xsputn(const char* text, std::streamsize count)
{
    if (count <= 0) {
        return 0;
    }
    return WriteAll(fd_, std::string_view(text, static_cast<std::size_t>(count))) ? count : 0;
}

} // namespace lk::cli
