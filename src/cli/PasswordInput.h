#pragma once

#include "core/protect/SecretBuffer.h"

#include <optional>
#include <string_view>

namespace lk::cli {

class Arguments;

// The longest password read, master or account; a longer line is refused
// rather than cut.
inline constexpr std::size_t kLongestPassword = 4096;

// The next line of the file descriptor `fd` without its line end (LF or CR
// LF), read unbuffered straight into guarded memory, so that the next line
// stays in `fd` for the next reader; nothing when `fd` holds no line at all. A
// password read this way never appears in the argument list or the shell's
// history.
std::optional<SecretBuffer> ReadPasswordLine(int fd);

// A password typed at the controlling terminal after `prompt` (written to the
// terminal), without echo, read in the same way; the terminal's settings are
// restored afterwards. Nothing when there is no terminal or the input ends
// before a line.
std::optional<SecretBuffer> ReadPasswordFromTerminal(std::string_view prompt);

// The password of --password-prompt (the terminal, no echo) or --password-stdin
// (the next line of standard input).
struct ChosenPassword
{
    bool given = false;  // one of the two options was given
    bool failed = false; // it was given, but no line could be read
    SecretBuffer password;

    // The password as 8-bit text, valid while this lives.
    std::string_view Text() const;
};

// Throws UsageError when both options are given. `inputFd` is standard input.
ChosenPassword ReadChosenPassword(const Arguments& arguments, int inputFd);

// Why the password that `arguments` chose could not be read, and what gives one.
std::string_view NoPasswordMessage(const Arguments& arguments);

} // namespace lk::cli
