#include "core/browser/CanonicalAddress.h"

#include "core/browser/WebOrigin.h"

#include <algorithm>
#include <vector>

namespace lk {
namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Browsers drop tabs and line breaks anywhere in an address, and spaces and
// control characters around it.
std::string WithoutIgnoredCharacters(std::string_view address)
{
    const auto ignoredAround = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    const auto begin = std::find_if_not(address.begin(), address.end(), ignoredAround);
    const auto end = std::find_if_not(address.rbegin(), std::make_reverse_iterator(begin), ignoredAround).base();
    std::string text(begin, end);
    std::erase_if(text, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
    return text;
}

// Each "%XX" as its byte; an escaped `kept` character stays escaped (in upper
// case), and a "%" without two hex digits stays as it is, as browsers leave it.
std::string Decoded(std::string_view text, char kept)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = i + 2 < text.size() && text[i] == '%' ? HexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low < 0) {
            decoded += text[i];
            continue;
        }
        const char byte = static_cast<char>(high * 16 + low);
        decoded +=
            byte == kept ? std::string{'%', "0123456789ABCDEF"[high], "0123456789ABCDEF"[low]} : std::string(1, byte);
        i += 2;
    }
    return decoded;
}

// A "." or ".." segment, its dots written or escaped ("%2e", "%2E").
std::string DotsOf(std::string_view segment)
{
    std::string dots;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        const bool escaped = segment.substr(i, 3) == "%2e" || segment.substr(i, 3) == "%2E";
        if (segment[i] != '.' && !escaped) {
            return {};
        }
        dots += '.';
        i += escaped ? 2 : 0;
    }
    return dots;
}

bool IsSingleDot(std::string_view segment)
{
    return DotsOf(segment) == ".";
}

bool IsDoubleDot(std::string_view segment)
{
    return DotsOf(segment) == "..";
}

// The path as a browser resolves it: backslashes read as slashes, "." and ".."
// segments resolved, never above the root, and "/" for an empty one.
std::string ResolvedPath(std::string_view path)
{
    std::string slashed(path);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    std::vector<std::string_view> segments;
    bool endsInFolder = false;
    const std::string_view text(slashed);
    for (std::size_t start = 1; start <= text.size();) { // past the leading "/"
        const std::size_t slash = std::min(text.find('/', start), text.size());
        const std::string_view segment = text.substr(start, slash - start);
        const bool up = IsDoubleDot(segment);
        if (up && !segments.empty()) {
            segments.pop_back();
        } else if (!up && !IsSingleDot(segment)) {
            segments.push_back(segment);
        }
        endsInFolder = up || IsSingleDot(segment);
        start = slash + 1;
    }
    std::string resolved;
    for (const std::string_view segment : segments) {
        resolved += '/';
        resolved += segment;
    }
    if (resolved.empty() || endsInFolder) {
        resolved += '/';
    }
    return resolved;
}

} // namespace

std::optional<std::string> CanonicalAddress(std::string_view address)
{
    const std::string text = WithoutIgnoredCharacters(address);
    const std::optional<WebOrigin> origin = OriginOfPage(text);
    if (!origin) {
        return std::nullopt;
    }
    // OriginOfPage found "://" and ends the host where a browser does.
    const std::string_view afterScheme = std::string_view(text).substr(text.find("://") + 3);
    std::string_view rest = afterScheme.substr(std::min(afterScheme.find_first_of("/?#\\"), afterScheme.size()));
    rest = rest.substr(0, rest.find('#'));
    const std::size_t question = rest.find('?');
    std::string canonical = OriginText(*origin) + Decoded(ResolvedPath(rest.substr(0, question)), '?');
    if (question != std::string_view::npos) {
        canonical += '?';
        // Nothing ends the query once the fragment is gone: every escape is decoded.
        canonical += Decoded(rest.substr(question + 1), '\0');
    }
    return canonical;
}

} // namespace lk
