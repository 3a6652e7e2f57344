/*
 * Builds web addresses with one more query parameter. WithQueryParameter cuts the address at its
 * first "#" and picks the separator from the query it finds before that cut. It then appends the
 * name, "=" and the value as PercentEncoded writes it, and finally the fragment unchanged.
 */
#include "core/editor/QueryParameter.h"

#include "core/platform/TextConversion.h"

namespace lk {
namespace {

// The characters that a URI never needs escaped: letters, digits and "-._~".
bool IsUnreserved(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

} // namespace

std::u16string PercentEncoded(std::u16string_view text)
{
    static constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
    std::u16string encoded;
    // The text is tested one UTF-8 byte at a time, so a non-ASCII character becomes one escape for
    // each of its bytes.
    for (const char c : ToEightBit(text)) {
        if (IsUnreserved(c)) {
            encoded += static_cast<char16_t>(c);
            continue;
        }
        // The cast to unsigned makes a byte above 0x7F, which is negative as a signed char, index
        // the table: 0xC3 gives "%C3".
        const auto byte = static_cast<unsigned char>(c);
        encoded += u'%';
        encoded += kHexDigits[byte >> 4];
        encoded += kHexDigits[byte & 0x0F];
    }
    return encoded;
}

std::u16string WithQueryParameter(std::u16string_view address, std::u16string_view name, std::u16string_view value)
{
    // When there is no "#", fragment is npos and substr(0, npos) keeps the whole address.
    const std::size_t fragment = address.find(u'#');
    const std::u16string_view beforeFragment = address.substr(0, fragment);
    std::u16string result(beforeFragment);
    const std::size_t query = beforeFragment.find(u'?');
    if (query == std::u16string_view::npos) {
        result += u'?';
    } else if (query + 1 < beforeFragment.size() && beforeFragment.back() != u'&') {
        // A query that ends in "?" or "&" already has its separator.
        result += u'&';
    }
    result += name;
    result += u'=';
    result += PercentEncoded(value);
    if (fragment != std::u16string_view::npos) {
        result += address.substr(fragment);
    }
    return result;
}

} // namespace lk
