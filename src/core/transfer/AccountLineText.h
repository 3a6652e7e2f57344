#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

// The lines of an account-line import text, each up to and including its line
// feed; text after the last line feed is no line, as the import reads none.
// Held compactly, since an import file may be tens of megabytes: each UTF-16
// unit takes one byte below 0x80 (nearly every unit of a line), two below
// 0x800 and three otherwise, each unit on its own, so that any unit, an
// unpaired surrogate included, comes back as it was.
class AccountLineText
{
public:
    AccountLineText() = default;
    explicit AccountLineText(std::u16string_view text);

    // The text of an import file as DecodeUtf16Le reads it (UTF-16
    // little-endian up to the end of the file or the first unit of value
    // zero), without ever holding the whole of it in UTF-16.
    static AccountLineText FromFileBytes(std::span<const std::uint8_t> bytes);

    std::size_t Count() const { return ends_.size(); }
    // Line `i`, below Count(), in `room`, which the caller keeps for the next line.
    std::u16string_view Line(std::size_t i, std::u16string& room) const;

private:
    template <typename Units> void Take(const Units& units, std::size_t count);

    std::string bytes_;
    std::vector<std::size_t> ends_; // of each line in bytes_
};

} // namespace lk
