/*
 * Turns a page's address or an account's URL into a WebOrigin, and a WebOrigin back into text.
 * OriginOfPage splits off the scheme, drops any user part and separates host from port. It then
 * gives a bracketed host to CanonicalIpv6Literal and any other host to CanonicalHostName, which
 * takes its ASCII form from AsciiHostName; the port goes to PortNumber, and a refusal from any of
 * them gives no origin. OriginOfAccountUrl first finds the address Login would open and then takes
 * the same path. OriginText writes a port only when the origin keeps one, which OriginOfPage does
 * only for a port that is not the default.
 */
#include "core/browser/WebOrigin.h"

#include "core/editor/WebAddress.h"
#include "core/platform/TextConversion.h"

#include <algorithm>
#include <array>
#include <memory>
#include <unicode/uidna.h>

namespace lk {
namespace {

// The longest host kept, counted after a trailing dot has been dropped.
constexpr std::size_t kMaxHostBytes = 253;

char LowerAscii(char c)
{
    // Only ASCII letters change, so the bytes of UTF-8 sequences pass unchanged.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return LowerAscii(c); });
    return lower;
}

bool IsHostCharacter(char c)
{
    // Called only on lower-cased text, so upper-case letters never reach it.
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

std::uint16_t DefaultPort(std::string_view scheme)
{
    // Only "http" and "https" get this far, so anything but "https" means port 80.
    return scheme == "https" ? 443 : 80;
}

// An international name in the ASCII form a browser reports for it; ASCII
// names only lose their upper case. Nothing for a name IDNA refuses.
std::optional<std::string> AsciiHostName(std::string_view host)
{
    // A name made only of ASCII bytes skips IDNA and is only lower-cased; its label rules are left
    // to CanonicalHostName.
    if (std::all_of(host.begin(), host.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return LowerAscii(host);
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UIDNA, decltype(&uidna_close)> idna(
        uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI, &status), &uidna_close);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // A result that fills the whole buffer is taken as cut short and refused below.
    std::array<char, 512> ascii{};
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const std::int32_t length =
        uidna_nameToASCII_UTF8(idna.get(), host.data(), static_cast<std::int32_t>(host.size()), ascii.data(),
                               static_cast<std::int32_t>(ascii.size()), &info, &status);
    // Any IDNA error flag refuses the name, even when ICU still wrote a result.
    if (U_FAILURE(status) || info.errors != 0 || length <= 0 || static_cast<std::size_t>(length) >= ascii.size()) {
        return std::nullopt;
    }
    return LowerAscii(std::string_view(ascii.data(), static_cast<std::size_t>(length)));
}

// A host name a page can have: labels of letters, digits, "-" and "_", no
// empty label. One trailing dot names the same host and is dropped.
std::optional<std::string> CanonicalHostName(std::string_view host)
{
    std::optional<std::string> ascii = AsciiHostName(host);
    if (!ascii) {
        return std::nullopt;
    }
    // "bank.example." becomes "bank.example"; "bank.example.." keeps one dot and then fails the
    // ".." test.
    if (!ascii->empty() && ascii->back() == '.') {
        ascii->pop_back();
    }
    const bool wellFormed = !ascii->empty() && ascii->size() <= kMaxHostBytes &&
                            std::all_of(ascii->begin(), ascii->end(), IsHostCharacter) && ascii->front() != '.' &&
                            ascii->find("..") == std::string::npos && ascii->back() != '.';
    return wellFormed ? ascii : std::nullopt;
}

// An IPv6 literal as written in an address, brackets included.
std::optional<std::string> CanonicalIpv6Literal(std::string_view literal)
{
    // The caller passes only text that starts with "[", so only the closing bracket and the
    // characters between are checked: "[::1]" passes, and "[]" is too short.
    const bool wellFormed =
        literal.size() > 2 && literal.back() == ']' && std::all_of(literal.begin() + 1, literal.end() - 1, [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
        });
    return wellFormed ? std::optional<std::string>(LowerAscii(literal)) : std::nullopt;
}

// The port's digits, or nothing for anything else; an empty port is the default.
std::optional<std::uint16_t> PortNumber(std::string_view digits, std::string_view scheme)
{
    if (digits.empty()) {
        return DefaultPort(scheme);
    }
    // More than five digits cannot be a port, and checking for digits first keeps std::stoul from
    // throwing on signs, blanks or letters.
    if (digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const unsigned long value = std::stoul(std::string(digits));
    // Port 0 is refused, and so is "65536", which has five digits but is out of range.
    if (value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

} // namespace

std::optional<WebOrigin> OriginOfPage(std::string_view address)
{
    const std::size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string_view::npos) {
        return std::nullopt;
    }
    WebOrigin origin;
    origin.scheme = LowerAscii(address.substr(0, schemeEnd));
    if (origin.scheme != "http" && origin.scheme != "https") {
        return std::nullopt;
    }
    // Browsers end the authority at a backslash as at a slash in web addresses.
    const std::string_view rest = address.substr(schemeEnd + 3);
    // The authority runs up to the first path, query or fragment character.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    // A bracketed host may hold colons of its own, so its port can only follow the closing
    // bracket; "[::1]x" is refused.
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        host = authority.substr(0, close + 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':') {
            return std::nullopt;
        }
        port = after.empty() ? after : after.substr(1);
    } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    const std::optional<std::string> canonicalHost =
        host.starts_with('[') ? CanonicalIpv6Literal(host) : CanonicalHostName(host);
    const std::optional<std::uint16_t> portNumber = PortNumber(port, origin.scheme);
    if (!canonicalHost || !portNumber) {
        return std::nullopt;
    }
    origin.host = *canonicalHost;
    if (*portNumber != DefaultPort(origin.scheme)) {
        origin.port = portNumber;
    }
    return origin;
}

std::optional<WebOrigin> OriginOfAccountUrl(std::string_view url)
{
    // The stored bytes are widened and trimmed of blanks before WebAddressToOpen decides what
    // address they open.
    const std::u16string text = FromEightBit(url);
    const std::optional<std::string> address = WebAddressToOpen(WithoutSurroundingBlanks(text));
    return address ? OriginOfPage(*address) : std::nullopt;
}

std::string OriginText(const WebOrigin& origin)
{
    std::string text;
    text.append(origin.scheme).append("://").append(origin.host);
    if (origin.port) {
        text.push_back(':');
        text.append(std::to_string(*origin.port));
    }
    return text;
}

} // namespace lk
