#include "cli/PasswordInput.h"

#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Terminal.h"
#include "core/platform/TerminalEchoOff.h"
#include "core/protect/SecretLineReader.h"

namespace lk::cli {

std::optional<SecretBuffer> ReadPasswordLine(int fd)
{
    return ReadSecretLine(fd, kLongestPassword);
}

std::optional<SecretBuffer> ReadPasswordFromTerminal(std::string_view prompt)
{
    const Terminal terminal;
    if (!terminal.IsOpen()) {
        return std::nullopt;
    }
    // Echo goes off before the prompt shows, so that nothing typed once the
    // prompt is there is shown or thrown away with the input pending before it.
    const TerminalEchoOff quiet(terminal.fd());
    if (!quiet.IsQuiet()) {
        // Never read a password that would be shown as it is typed.
        return std::nullopt;
    }
    terminal.Write(prompt);
    return ReadSecretLine(terminal.fd(), kLongestPassword);
}

std::string_view ChosenPassword::Text() const
{
    const auto bytes = password.bytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

ChosenPassword ReadChosenPassword(const Arguments& arguments, int inputFd)
{
    const bool prompt = arguments.Flag("--password-prompt");
    const bool fromInput = arguments.Flag("--password-stdin");
    if (prompt && fromInput) {
        throw UsageError{"--password-prompt and --password-stdin exclude each other"};
    }
    ChosenPassword chosen;
    if (!prompt && !fromInput) {
        return chosen;
    }
    chosen.given = true;
    std::optional<SecretBuffer> password = prompt ? ReadPasswordFromTerminal("Password: ") : ReadPasswordLine(inputFd);
    if (!password) {
        chosen.failed = true;
        return chosen;
    }
    chosen.password = std::move(*password);
    return chosen;
}

std::string_view NoPasswordMessage(const Arguments& arguments)
{
    return arguments.Flag("--password-prompt")
               ? "no password could be read at the terminal; --password-stdin reads it from standard input"
               : "no password could be read: standard input held no line";
}

} // namespace lk::cli
