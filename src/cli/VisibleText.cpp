#include "cli/VisibleText.h"

#include <cstdint>

namespace lk::cli {
namespace {

bool IsC0OrDelete(std::uint8_t byte)
{
    return byte < 0x20 || byte == 0x7f;
}

// A C1 control in UTF-8: 0xC2 followed by 0x80 to 0x9F.
bool IsEncodedC1(std::string_view text, std::size_t at)
{
    return static_cast<std::uint8_t>(text[at]) == 0xc2 && at + 1 < text.size() &&
           static_cast<std::uint8_t>(text[at + 1]) >= 0x80 && static_cast<std::uint8_t>(text[at + 1]) <= 0x9f;
}

// A lone byte of 0x80 to 0x9F, not inside a UTF-8 sequence: a C1 control to
// a terminal that takes eight-bit controls.
bool IsLoneC1(std::string_view text, std::size_t at)
{
    const auto byte = static_cast<std::uint8_t>(text[at]);
    if (byte < 0x80 || byte > 0x9f) {
        return false;
    }
    return at == 0 || static_cast<std::uint8_t>(text[at - 1]) < 0xc0;
}

void AppendEscaped(std::string& out, std::uint8_t byte)
{
    constexpr std::string_view kDigits = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0f];
}

} // namespace

std::string VisibleText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if (text[i] == '\\') {
            out += "\\\\";
        } else if (IsEncodedC1(text, i)) {
            AppendEscaped(out, static_cast<std::uint8_t>(text[++i]));
        } else if (IsC0OrDelete(byte) || IsLoneC1(text, i)) {
            AppendEscaped(out, byte);
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string QuotedText(std::string_view text)
{
    return '"' + VisibleText(text) + '"';
}

} // namespace lk::cli
