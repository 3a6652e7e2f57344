/*
 * Frames native messages on a raw descriptor: a host-order 4-byte length, then the body, both read
 * through ReadFully, which retries interrupted reads and stops at end or error. SecretText wipes
 * its whole buffer when destroyed.
 */
#include "core/browser/NativeMessage.h"

#include "core/platform/WipeMemory.h"
#include "core/platform/WriteAll.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace lk {
namespace {

// Reads exactly `size` bytes unless the input ends first; how many were read.
std::size_t ReadFully(int fd, char* into, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, into + done, size - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

} // namespace

IncomingMessage ReadNativeMessage(int fd, std::size_t maxBytes)
{
    IncomingMessage message;
    char header[sizeof(std::uint32_t)];
    const std::size_t got = ReadFully(fd, header, sizeof header);
    // No byte at all means the browser closed between messages; a partial header falls through as
    // Broken.
    if (got == 0) {
        message.outcome = MessageRead::End;
        return message;
    }
    if (got < sizeof header) {
        return message;
    }
    std::uint32_t length = 0;
    std::memcpy(&length, header, sizeof length);
    // The body stays unread, so the stream can no longer be followed.
    if (length > maxBytes) {
        message.outcome = MessageRead::TooLarge;
        return message;
    }
    message.text.resize(length);
    if (ReadFully(fd, message.text.data(), length) < length) {
        message.text.clear();
        return message;
    }
    message.outcome = MessageRead::Message;
    return message;
}

bool WriteNativeMessage(int fd, std::string_view text)
{
    // Checked first, so the cast to 32 bits below cannot truncate.
    if (text.size() > kMaxAnswerBytes) {
        return false;
    }
    const auto length = static_cast<std::uint32_t>(text.size());
    char header[sizeof length];
    std::memcpy(header, &length, sizeof length);
    return WriteAll(fd, std::string_view(header, sizeof header)) && WriteAll(fd, text);
}

SecretText::~SecretText()
{
    // Capacity, not size: bytes past the current end may still hold earlier contents.
    WipeMemory(text_.data(), text_.capacity());
}

} // namespace lk
