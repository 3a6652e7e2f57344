#include "core/otp/Base32Secret.h"

#include "core/platform/TextConversion.h"
#include "core/platform/WipeMemory.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace lk {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '-';
}

bool IsBase32Letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '2' && c <= '7');
}

// Base32 packs 5 bits a character into whole bytes: 1, 3 or 6 characters
// left over from a group of 8 cannot end an encoding.
bool IsWholeEncoding(std::size_t length)
{
    const std::size_t tail = length % 8;
    return tail != 1 && tail != 3 && tail != 6;
}

// The five bits a base32 letter stands for.
std::uint32_t Base32Value(char c)
{
    return c >= 'A' ? static_cast<std::uint32_t>(c - 'A') : static_cast<std::uint32_t>(c - '2' + 26);
}

} // namespace

Base32Reading NormalizeBase32Secret(std::string_view text)
{
    Base32Reading reading;
    std::string secret;
    secret.reserve(text.size());
    for (const char c : text) {
        if (!IsBlank(c)) {
            secret += AsciiUpper(c);
        }
    }
    const std::size_t padding = secret.find('=');
    const bool onlyPaddingAfter =
        padding == std::string::npos || secret.find_first_not_of('=', padding) == std::string::npos;
    if (padding != std::string::npos) {
        WipeMemory(secret.data() + padding, secret.size() - padding);
        secret.resize(padding);
    }
    if (secret.empty()) {
        reading.Refusal = "The secret is empty.";
    } else if (!onlyPaddingAfter || !std::all_of(secret.begin(), secret.end(), IsBase32Letter)) {
        reading.Refusal = "The secret is not base32: only the letters A to Z and the digits 2 to 7 may appear in it.";
    } else if (!IsWholeEncoding(secret.size())) {
        reading.Refusal = "The secret is not base32: it ends in the middle of a byte. Was a character left out?";
    } else if (secret.size() > kTotpMostSecretCharacters) {
        reading.Refusal = "The secret has " + std::to_string(secret.size()) + " characters; an account holds at most " +
                          std::to_string(kTotpMostSecretCharacters) + ".";
    } else {
        reading.Secret = std::move(secret);
        return reading;
    }
    WipeMemory(secret.data(), secret.size());
    return reading;
}

std::optional<SecretBuffer> DecodeBase32Secret(std::string_view secret)
{
    if (secret.empty() || !std::all_of(secret.begin(), secret.end(), IsBase32Letter) ||
        !IsWholeEncoding(secret.size())) {
        return std::nullopt;
    }
    // Decoded here rather than by the one-time password library, whose decoder
    // copies the text into memory it frees unwiped, every time a code is made.
    std::optional<SecretBuffer> key = SecretBuffer::Allocate(secret.size() * 5 / 8);
    if (!key) {
        return std::nullopt;
    }
    const std::span<std::uint8_t> bytes = key->bytes();
    std::uint32_t pending = 0; // the bits read and not yet written, at most 12
    int pendingBits = 0;
    std::size_t written = 0;
    for (const char c : secret) {
        pending = ((pending << 5) | Base32Value(c)) & 0xFFFu;
        pendingBits += 5;
        if (pendingBits >= 8) {
            pendingBits -= 8;
            bytes[written++] = static_cast<std::uint8_t>(pending >> pendingBits);
        }
    }
    WipeMemory(&pending, sizeof pending);
    return key;
}

} // namespace lk
