#include "cli/Terminal.h"

#include "core/platform/ControllingTerminal.h"
#include "core/platform/ReadByte.h"
#include "core/platform/WriteAll.h"

#include <cctype>
#include <cstdint>
#include <string>

namespace lk::cli {

Terminal::Terminal() : m_fd(OpenControllingTerminal()) {}

void Terminal::Write(std::string_view text) const
{
    // What the terminal does not take is lost; the answer read next still decides.
    static_cast<void>(WriteAll(m_fd.get(), text));
}

namespace {

// One answer line, cut short at a length no answer needs.
std::string ReadAnswer(const Terminal& terminal)
{
    constexpr std::size_t kLongestAnswer = 16;
    std::string answer;
    for (;;) {
        std::uint8_t c = 0;
        if (ReadOneByte(terminal.fd(), c) != ByteRead::Byte || c == '\n') {
            return answer;
        }
        if (answer.size() < kLongestAnswer) {
            answer.push_back(static_cast<char>(std::tolower(c)));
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

} // namespace lk::cli
