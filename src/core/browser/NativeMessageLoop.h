#pragma once

#include <functional>
#include <nlohmann/json.hpp>

namespace lk {

// Answers one request the browser sent; may throw, which the loop answers as
// an error rather than ending.
using BrowserRequestAnswerer = std::function<nlohmann::json(const nlohmann::json& request)>;

// The browser host's conversation: reads framed requests from `input` and
// writes one framed answer to each on `output`, until the browser closes the
// input. A request that is not JSON gets an error answer; a frame that is too
// large or cut short gets one too and ends the conversation. Every answer is
// wiped once written, since it may hold a password. Returns the exit status:
// 0 at the input's end, 1 for a broken frame or an answer that could not be
// written.
int ServeNativeMessages(int input, int output, const BrowserRequestAnswerer& answer);

} // namespace lk
