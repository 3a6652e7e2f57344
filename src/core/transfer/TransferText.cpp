/*
 * Decides which accounts an export writes, and converts text to and from the UTF-16 little-endian
 * bytes of transfer files, low byte first in each unit.
 */
#include "core/transfer/TransferText.h"

#include "core/store/AccountList.h"
#include "core/store/AccountRecord.h"

namespace lk {

bool IsTransferred(const AccountRecord& record)
{
    return !record.IsHidden() && !record.AccountName.empty();
}

std::size_t CountTransferred(const AccountList& list)
{
    std::size_t count = 0;
    for (std::ptrdiff_t i = 0; i < list.GetCount(); ++i) {
        const AccountRecord* record = list.GetAt(i);
        // Null entries of the list count as not written.
        count += record != nullptr && IsTransferred(*record) ? 1 : 0;
    }
    return count;
}

std::vector<std::uint8_t> EncodeUtf16Le(std::u16string_view text)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

std::u16string DecodeUtf16Le(std::span<const std::uint8_t> bytes)
{
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Bytes 0x41, 0x00 give unit 0x0041; a final odd byte never starts a unit, as the loop
        // needs two.
        const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == u'\0') {
            break;
        }
        text.push_back(unit);
    }
    return text;
}

} // namespace lk
