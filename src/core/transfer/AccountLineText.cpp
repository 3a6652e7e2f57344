/*
 * Stores an import text's complete lines in one byte string, encoding each UTF-16 unit on its own
 * in one to three bytes, with each line's byte end in ends_. Line decodes one line at a time into
 * a buffer the caller supplies. Both constructors go through Take, which measures first and then
 * encodes only up to the last line feed.
 */
#include "core/transfer/AccountLineText.h"

namespace lk {
namespace {

// Three bytes cover every unit from 0x800 up, surrogates included: 0x7F takes 1 byte, 0x7FF takes
// 2 and 0x800 takes 3.
std::size_t BytesOf(char16_t unit)
{
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
}

// 0xE9 gives 0xC3 0xA9. The lead byte's range tells Line how many bytes follow it.
void Put(char16_t unit, std::string& out)
{
    if (unit < 0x80) {
        out.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
        out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
}

// The units of an import file's bytes, as DecodeUtf16Le reads them.
struct FileUnits
{
    std::span<const std::uint8_t> bytes;

    std::size_t Count() const
    {
        std::size_t count = 0;
        // Only whole byte pairs count, so an odd last byte is never read, and the first zero unit
        // ends the text.
        while (2 * count + 1 < bytes.size() && (*this)[count] != u'\0') {
            ++count;
        }
        return count;
    }
    char16_t operator[](std::size_t i) const { return static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); }
};

} // namespace

AccountLineText::AccountLineText(std::u16string_view text)
{
    Take(text, text.size());
}

AccountLineText AccountLineText::FromFileBytes(std::span<const std::uint8_t> bytes)
{
    AccountLineText text;
    const FileUnits units{bytes};
    text.Take(units, units.Count());
    return text;
}

// Takes the lines of the first `count` units, with room made once for exactly
// what they take.
template <typename Units> void AccountLineText::Take(const Units& units, std::size_t count)
{
    std::size_t size = 0;
    std::size_t lines = 0;
    std::size_t sizeOfLines = 0;
    for (std::size_t i = 0; i < count; ++i) {
        size += BytesOf(units[i]);
        if (units[i] == u'\n') {
            ++lines;
            sizeOfLines = size;
        }
    }
    bytes_.reserve(sizeOfLines);
    ends_.reserve(lines);
    // The loop stops once the last line feed is written, so for "ab\ncd" only the three units
    // "ab\n" are encoded, filling exactly the room reserved.
    for (std::size_t i = 0; ends_.size() < lines; ++i) {
        Put(units[i], bytes_);
        if (units[i] == u'\n') {
            ends_.push_back(bytes_.size());
        }
    }
}

std::u16string_view AccountLineText::Line(std::size_t i, std::u16string& room) const
{
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    room.clear();
    for (std::size_t at = begin; at < ends_[i];) {
        const auto lead = static_cast<unsigned char>(bytes_[at]);
        const auto next = [&](std::size_t k) { return static_cast<char16_t>(bytes_[at + k] & 0x3F); };
        if (lead < 0x80) {
            room.push_back(static_cast<char16_t>(lead));
            at += 1;
        } else if (lead < 0xE0) {
            room.push_back(static_cast<char16_t>(((lead & 0x1F) << 6) | next(1)));
            at += 2;
        } else {
            room.push_back(static_cast<char16_t>(((lead & 0x0F) << 12) | (next(1) << 6) | next(2)));
            at += 3;
        }
    }
    // The view points into room, so it holds only until room is next changed, for example by the
    // next call.
    return room;
}

} // namespace lk
