#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace lk {

class AccountList;
class AccountRecord;

// The extension's requests that a readable store answers by itself: "status",
// "match", "fill" and "best". The browser's host answers them for a scrambled
// store; the window answers them for its unlocked protected store. Each answer
// says "state":"ready" and carries the request's "id"; a password leaves only
// in a "fill" whose account's URL admits the page.

// The request's "type", or an empty text when it has none.
std::string RequestType(const nlohmann::json& request);

// The page address of a request, when it has one of a sane length.
std::optional<std::string> RequestedPage(const nlohmann::json& request);

// Where the tab of a "launched" request's page started the navigation that
// led to it, when the request says so at a sane length.
std::optional<std::string> RequestedStart(const nlohmann::json& request);

// The answer to one request, given the store's accounts. A type this does not
// answer gets an "error".
nlohmann::json AnswerFromAccounts(const nlohmann::json& request, const AccountList& accounts);

// The "fill" answer for the account of `stem`, if the page may have it. An
// account that is not protected is filled only on a click on it: never for a
// "launched" request nor a "fill" that says "launch":true.
nlohmann::json FillAnswer(const nlohmann::json& request, const AccountList& accounts, std::string_view stem);

// Whether the listed account of `stem` may be filled into the page: the
// question a launch record asks before it is used up. An account that is not
// protected never takes a launch.
bool AccountOfStemAdmitsPage(const AccountList& accounts, std::string_view stem, std::string_view pageAddress);

// {"id":..,"error":text}
nlohmann::json ErrorAnswer(const nlohmann::json& request, std::string_view text);

// An answer carrying the request's "id" (null when it had none) and `state`.
nlohmann::json StateAnswer(const nlohmann::json& request, std::string_view state);

// The answer as text for the wire. Invalid UTF-8 in a stored field becomes
// U+FFFD rather than failing the answer.
std::string AnswerText(const nlohmann::json& answer);

// Wipes every string in the answer (a password among them) before it goes.
void WipeAnswer(nlohmann::json& answer);

} // namespace lk
