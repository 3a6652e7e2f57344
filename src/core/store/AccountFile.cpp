#include "core/store/AccountFile.h"

#include "core/platform/TextConversion.h"
#include "core/store/AccountLine.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lk {
namespace {

constexpr std::size_t kMarkerOffset = 4;
constexpr std::size_t kUserNameOffset = 20;

void PutUnit(std::vector<std::uint8_t>& bytes, std::size_t offset, char16_t unit)
{
    bytes[offset] = static_cast<std::uint8_t>(unit & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(unit >> 8);
}

// Units in the key stretch below: a few whole periods of any user name the
// program takes as a key.
constexpr std::size_t kKeyStretchUnits = 64;

// Unscrambles the body's units into `text` up to the first zero unit, the
// body's end, and returns their count. Every file of a refresh goes through
// here: the units are taken over in one copy where the host's byte order is the
// files', and the key is laid out over whole periods once, so that the loop
// runs over plain arrays without wrapping at each unit and the compiler makes
// vector code of it.
std::size_t UnscrambleBody(std::span<const std::uint8_t> body, std::u16string_view key, std::span<char16_t> text)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(text.data(), body.data(), text.size_bytes());
    } else {
        for (std::size_t i = 0; i < text.size(); ++i) {
            text[i] = static_cast<char16_t>(body[2 * i] | (body[2 * i + 1] << 8));
        }
    }
    std::array<char16_t, kKeyStretchUnits> laidOut{}; // all zero: no key scrambles nothing
    std::u16string_view stretch(laidOut.data(), laidOut.size());
    if (key.size() > laidOut.size()) {
        stretch = key;
    } else if (!key.empty()) {
        const std::size_t periods = laidOut.size() / key.size();
        for (std::size_t p = 0; p < periods; ++p) {
            std::copy(key.begin(), key.end(), laidOut.begin() + static_cast<std::ptrdiff_t>(p * key.size()));
        }
        stretch = stretch.substr(0, periods * key.size());
    }
    for (std::size_t done = 0; done < text.size(); done += stretch.size()) {
        const std::size_t count = std::min(stretch.size(), text.size() - done);
        const std::span<char16_t> out = text.subspan(done, count);
        char16_t least = 0xFFFF;
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = static_cast<char16_t>(out[i] ^ stretch[i]);
            least = std::min(least, out[i]);
        }
        if (least == u'\0') {
            const std::size_t end = done + std::u16string_view(out.data(), out.size()).find(u'\0');
            // What follows the end is no text, but it was taken over: it does not stay.
            std::fill(text.begin() + static_cast<std::ptrdiff_t>(end), text.end(), u'\0');
            return end;
        }
    }
    return text.size();
}

} // namespace

bool ScrambleText(std::span<char16_t> units, std::u16string_view key)
{
    if (key.empty()) {
        return true;
    }
    std::size_t k = 0;
    for (char16_t& unit : units) {
        unit = static_cast<char16_t>(unit ^ key[k]);
        k = k + 1 == key.size() ? 0 : k + 1;
    }
    return true;
}

AccountFileHeader AccountFileHeader::ForUser(std::u16string_view userName)
{
    AccountFileHeader header;
    const std::string name = ToEightBit(userName);
    const std::string_view kept = CutEightBit(name, header.userName.size());
    std::copy(kept.begin(), kept.end(), header.userName.begin());
    return header;
}

std::array<std::uint8_t, AccountFileHeader::kSize> AccountFileHeader::Encode() const
{
    std::array<std::uint8_t, kSize> bytes{};
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(recordCount >> (8 * i));
    }
    std::copy(kMarker.begin(), kMarker.end(), bytes.begin() + kMarkerOffset);
    std::copy(userName.begin(), userName.end(), bytes.begin() + kUserNameOffset);
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(~b);
    }
    return bytes;
}

std::vector<std::uint8_t> WriteAccountFile(const AccountRecord& record, std::u16string_view userName)
{
    std::u16string line = FormatAccountLine(record);
    ScrambleText(line, userName);

    std::vector<std::uint8_t> bytes(AccountFileHeader::kSize + 2 * line.size());
    const auto header = AccountFileHeader::ForUser(userName).Encode();
    std::copy(header.begin(), header.end(), bytes.begin());
    for (std::size_t i = 0; i < line.size(); ++i) {
        PutUnit(bytes, AccountFileHeader::kSize + 2 * i, line[i]);
    }
    return bytes;
}

AccountFileContent ReadAccountFile(std::span<const std::uint8_t> bytes, std::u16string_view userName)
{
    AccountFileContent content;
    ReadAccountFile(bytes, userName, content);
    return content;
}

void ReadAccountFile(std::span<const std::uint8_t> bytes, std::u16string_view userName, AccountFileContent& content)
{
    content.outcome = AccountFileOutcome::Short;
    content.recordCount = 0;
    content.text.clear();
    content.protectedFormat = false;
    if (bytes.size() < AccountFileHeader::kSize) {
        return;
    }
    std::array<std::uint8_t, AccountFileHeader::kSize> header{};
    for (std::size_t i = 0; i < header.size(); ++i) {
        header[i] = static_cast<std::uint8_t>(~bytes[i]);
    }
    if (!std::equal(AccountFileHeader::kMarker.begin(), AccountFileHeader::kMarker.end(),
                    header.begin() + kMarkerOffset)) {
        content.outcome = AccountFileOutcome::NotAccount;
        return;
    }
    content.recordCount = static_cast<std::uint32_t>(header[0]) | static_cast<std::uint32_t>(header[1]) << 8 |
                          static_cast<std::uint32_t>(header[2]) << 16 | static_cast<std::uint32_t>(header[3]) << 24;

    const std::size_t units = (bytes.size() - AccountFileHeader::kSize) / 2;
    if (units == 0) {
        content.outcome = AccountFileOutcome::Empty;
        return;
    }
    std::u16string& text = content.text;
    text.resize(units);
    text.resize(UnscrambleBody(bytes.subspan(AccountFileHeader::kSize, 2 * units), userName, text));
    content.outcome = AccountFileOutcome::Text;
}

} // namespace lk
