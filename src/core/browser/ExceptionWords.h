#pragma once

#include <exception>
#include <string>

namespace lk {

// What an exception that stopped an answer to the browser says, for the error
// answer: its own words, except where they may quote the text being worked on
// (a request or an account, which may hold a password). The JSON library's
// parse errors and its errors on invalid UTF-8 quote a piece of that text: of
// those only the library's number for the error is given.
std::string ExceptionWords(const std::exception& error);

} // namespace lk
