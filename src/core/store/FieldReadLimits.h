#pragma once

#include "core/platform/TextConversion.h"
#include "core/store/FixedText.h"

#include <cstddef>

namespace lk {

class AccountRecord;

// What the account form takes from the box of each field it shows, counted in
// UTF-16 units. A record whose fields keep to it loses nothing when the form
// reads it back at a Save or a Login.
//
// The most characters that a read of each box takes: one less than the buffer
// every read of the form has always used.
inline constexpr std::size_t kAccountBoxLimit = 126;
inline constexpr std::size_t kUrlBoxLimit = 510;
inline constexpr std::size_t kLoginBoxLimit = 62;
inline constexpr std::size_t kCommentBoxLimit = 510;

// Cuts a field to what a read of a box of `limit` characters takes from it,
// never between the halves of a surrogate pair; true when it cut. A field that
// holds more than its box reads would be shortened by the next Save or Login
// of the form, though the user touched nothing.
template <std::size_t N> bool CutToBox(FixedWideText<N>& field, std::size_t limit)
{
    if (field.size() <= limit) {
        return false;
    }
    field = CutWide(field.view(), limit);
    return true;
}

template <std::size_t N> bool CutToBox(FixedText<N>& field, std::size_t limit)
{
    // No UTF-8 sequence is shorter in bytes than in UTF-16 units.
    if (field.size() <= limit) {
        return false;
    }
    const std::u16string wide = FromEightBit(field.view());
    if (wide.size() <= limit) {
        return false;
    }
    field = ToEightBit(CutWide(wide, limit));
    return true;
}

// Cuts every field of `record` that the form shows (the name, the URL, the
// login fields within SlotCount, the comment) to its box's read limit, as every
// writer other than the form does before it saves. Returns how many it cut.
std::size_t KeepToReadLimits(AccountRecord& record);

} // namespace lk
