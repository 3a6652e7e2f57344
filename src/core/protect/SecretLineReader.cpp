#include "core/protect/SecretLineReader.h"

#include "core/platform/ReadByte.h"

namespace lk {

std::optional<SecretBuffer> ReadSecretLine(int fd, std::size_t mostBytes)
{
    // Room for the longest line, its CR and its LF, allocated once: the line
    // never moves, and each byte is read into its place, never into a copy.
    auto room = SecretBuffer::Allocate(mostBytes + 2);
    if (!room) {
        return std::nullopt;
    }
    const std::span<std::uint8_t> bytes = room->bytes();
    std::size_t size = 0;
    bool ended = false;
    while (size < bytes.size()) {
        const ByteRead read = ReadOneByte(fd, bytes[size]);
        if (read == ByteRead::Failed) {
            return std::nullopt;
        }
        if (read == ByteRead::End) {
            break;
        }
        if (bytes[size] == '\n') {
            ended = true;
            break;
        }
        ++size;
    }
    if (!ended && size == 0) {
        return std::nullopt;
    }
    if (size > 0 && bytes[size - 1] == '\r') {
        --size;
    }
    if (size > mostBytes) {
        // Too long: the rest of the line is read into the room too, so that
        // the next reader starts at the next line; all of it is wiped with
        // the room.
        while (!ended && ReadOneByte(fd, bytes[0]) == ByteRead::Byte) {
            ended = bytes[0] == '\n';
        }
        return std::nullopt;
    }
    return SecretBuffer::CopyOf(bytes.first(size));
}

} // namespace lk
