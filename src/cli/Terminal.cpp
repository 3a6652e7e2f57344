#include "cli/Terminal.h"

#include "core/platform/WriteAll.h"

#include <cctype>
#include <cerrno>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace lk::cli {

#ifndef _WIN32
Terminal::Terminal() : m_fd(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {}

Terminal::~Terminal()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void Terminal::Write(std::string_view text) const
{
    // What the terminal does not take is lost; the answer read next still decides.
    static_cast<void>(WriteAll(m_fd, text));
}

namespace {

// One answer line, cut short at a length no answer needs.
std::string ReadAnswer(const Terminal& terminal)
{
    constexpr std::size_t kLongestAnswer = 16;
    std::string answer;
    for (;;) {
        char c = 0;
        const ssize_t got = ::read(terminal.fd(), &c, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0 || c == '\n') {
            return answer;
        }
        if (answer.size() < kLongestAnswer) {
            answer.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
}

} // namespace

std::optional<bool> AskAtTerminal(std::string_view question)
{
    const Terminal terminal;
    if (!terminal.IsOpen()) {
        return std::nullopt;
    }
    terminal.Write(question);
    terminal.Write(" (y/N) ");
    std::string answer = ReadAnswer(terminal);
    while (!answer.empty() && std::isspace(static_cast<unsigned char>(answer.back()))) {
        answer.pop_back();
    }
    return answer == "y" || answer == "yes";
}
#else
Terminal::Terminal() = default;
Terminal::~Terminal() = default;
void Terminal::Write(std::string_view) const {}
std::optional<bool> AskAtTerminal(std::string_view)
{
    return std::nullopt;
}
#endif

} // namespace lk::cli
