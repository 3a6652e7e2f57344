/*
 * Encodes and decodes percent escapes for otpauth addresses and splits a query into decoded pairs.
 * SplitQuery decodes each value with PercentDecode, taking "+" as a blank, and fails as a whole at
 * the first bad escape. WipedQuery then owns the pairs and wipes every value when it goes.
 */
#include "core/otp/PercentEncoding.h"

#include "core/platform/WipeMemory.h"

namespace lk {

namespace {

bool IsUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace

std::string PercentEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        if (IsUnreserved(c)) {
            encoded += c;
            continue;
        }
        // Each byte becomes "%" followed by the hex digits of its high and low four bits: 0x20
        // gives "%20".
        const auto byte = static_cast<unsigned char>(c);
        encoded += '%';
        encoded += kHex[byte >> 4];
        encoded += kHex[byte & 0x0F];
    }
    return encoded;
}

std::optional<std::string> PercentDecode(std::string_view text, bool plusIsBlank)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plusIsBlank) {
            decoded += ' ';
        } else if (c != '%') {
            decoded += c;
        } else {
            // Both hex digits must lie inside the text, so "%4" at the end fails, and so does
            // "%G1" because HexValue refuses "G".
            const bool complete = i + 2 < text.size();
            const int high = complete ? HexValue(text[i + 1]) : -1;
            const int low = complete ? HexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0) {
                // What was decoded so far may be part of a secret.
                WipeMemory(decoded.data(), decoded.size());
                return std::nullopt;
            }
            // Upper- and lower-case digits decode alike: "%2f" and "%2F" both give "/".
            decoded += static_cast<char>(high * 16 + low);
            // Together with the loop's ++i, this steps over the "%" and both digits.
            i += 2;
        }
    }
    return decoded;
}

std::optional<QueryPairs> SplitQuery(std::string_view query)
{
    QueryPairs pairs;
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        // The last pair has no "&" after it, so the rest of the query becomes empty and ends the
        // loop.
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        if (pair.empty()) {
            continue;
        }
        const std::size_t equals = pair.find('=');
        const std::string_view key = pair.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        // Only the value is decoded; a bad escape in any value drops the whole query.
        auto decoded = PercentDecode(value, true);
        if (!decoded) {
            return std::nullopt;
        }
        pairs.emplace_back(std::string(key), std::move(*decoded));
    }
    return pairs;
}

WipedQuery::~WipedQuery()
{
    // A WipedQuery made from a failed split holds no pairs; the keys stay as written and only the
    // values are wiped.
    if (pairs_) {
        for (auto& [key, value] : *pairs_) {
            WipeMemory(value.data(), value.size());
        }
    }
}

} // namespace lk
