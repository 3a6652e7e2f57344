/*
 * Converts between UTF-16 and UTF-8 one code point at a time: ToEightBit joins surrogate pairs and
 * encodes each code point, and FromEightBit checks each UTF-8 sequence with SequenceLength and
 * re-encodes it as one or two units. IsWellFormedUtf8 runs the same SequenceLength check, so it
 * accepts exactly what FromEightBit converts without a U+FFFD. The cut helpers move a length limit
 * back to a sequence boundary and return views into the caller's text.
 */
#include "core/platform/TextConversion.h"

#include <algorithm>

namespace lk {
namespace {

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Expects a code point up to U+10FFFF that is not a surrogate, as both callers give; U+00E9
// becomes C3 A9, the top bits in the lead byte and six bits in each continuation byte.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// U+1F600 less 0x10000 is 0xF600, whose top ten bits 0x3D give D83D and whose low ten bits 0x200
// give DE00.
void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at `text[i]`, or 0 when it is not one.
std::size_t SequenceLength(std::string_view text, std::size_t i, char32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text counts as ill-formed, which also keeps the loop
    // below inside the text.
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if (!IsContinuation(b)) {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below its minimum 0x80), values past U+10FFFF
    // and encoded surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return length;
}

} // namespace

std::string ToEightBit(std::u16string_view text)
{
    std::string out;
    ToEightBit(text, out);
    return out;
}

bool IsAscii(std::u16string_view text)
{
    // No early exit: a plain reduction is what the compiler makes vector code of.
    char16_t seen = 0;
    for (const char16_t c : text) {
        // Any unit at or above 0x80 leaves such a bit in the OR, so one comparison at the end
        // answers for every unit.
        seen = static_cast<char16_t>(seen | c);
    }
    return seen < 0x80;
}

void ToEightBit(std::u16string_view text, std::string& out)
{
    if (IsAscii(text)) {
        // ASCII units map one to one onto bytes, so the output is sized once and written in place.
        out.resize(text.size());
        std::transform(text.begin(), text.end(), out.begin(), [](char16_t c) { return static_cast<char>(c); });
        return;
    }
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            out.push_back('?');
        } else {
            AppendUtf8(out, c);
        }
    }
}

std::u16string FromEightBit(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t length = SequenceLength(text, i, cp);
        if (length == 0) {
            // One bad byte becomes one U+FFFD and decoding resumes at the next byte, so a stray
            // byte does not swallow the valid text after it.
            out.push_back(u'\uFFFD');
            ++i;
        } else {
            AppendUtf16(out, cp);
            i += length;
        }
    }
    return out;
}

bool IsWellFormedUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t length = SequenceLength(text, i, cp);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string_view CutEightBit(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) {
        return text;
    }
    std::size_t end = maxBytes;
    // text[end] is the first byte left out, and while it is a continuation byte the cut would
    // split a sequence: for "aé" (61 C3 A9) with maxBytes 2, text[2] is A9, so end falls to 1 and
    // only "a" remains.
    while (end > 0 && IsContinuation(static_cast<unsigned char>(text[end]))) {
        --end;
    }
    return text.substr(0, end);
}

std::u16string_view CutWide(std::u16string_view text, std::size_t maxUnits)
{
    if (text.size() <= maxUnits) {
        return text;
    }
    std::size_t end = maxUnits;
    // At most one unit needs dropping: a high surrogate kept last whose low half lies just past
    // the limit.
    if (end > 0 && IsHighSurrogate(text[end - 1]) && IsLowSurrogate(text[end])) {
        --end;
    }
    return text.substr(0, end);
}

char16_t AsciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace lk
