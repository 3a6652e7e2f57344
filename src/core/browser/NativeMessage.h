#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lk {

// The browsers' native messaging frame: a 4-byte length in the machine's byte
// order, then that many bytes of UTF-8 JSON. Reads and writes go straight to
// the descriptor, never through a stdio buffer, which would keep a copy of
// every password sent.

// Requests are small; a longer length is not read at all, so a caller cannot
// make the host hold an arbitrary amount of memory.
inline constexpr std::size_t kMaxRequestBytes = std::size_t{64} * 1024;
// What a browser accepts from a host in one message.
inline constexpr std::size_t kMaxAnswerBytes = std::size_t{1024} * 1024;

enum class MessageRead
{
    Message,  // a whole message
    End,      // the input ended between messages: the browser is done
    TooLarge, // the length is past the limit; nothing of the body was read
    Broken,   // the input ended inside a message, or could not be read
};

struct IncomingMessage
{
    MessageRead outcome = MessageRead::Broken;
    std::string text;
};

IncomingMessage ReadNativeMessage(int fd, std::size_t maxBytes);

// False when the message is too large for a browser or could not be written whole.
bool WriteNativeMessage(int fd, std::string_view text);

// A text that may hold a password: wiped when it goes.
class SecretText
{
public:
    explicit SecretText(std::string text) : text_(std::move(text)) {}
    ~SecretText();
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    std::string_view view() const { return text_; }

private:
    std::string text_;
};

} // namespace lk
