#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

namespace lk {

class AccountList;

// The browser host's answers for a store it can read by itself (one that is
// not protected): "status", "match", "fill", "best" and "launched".

// The store's accounts, read only when a request needs them.
using StoreAccounts = std::function<const AccountList&()>;

// The answer to one request; `dataFolder` is the store's, whose launches a
// "launched" request may take.
nlohmann::json AnswerFromReadableStore(const nlohmann::json& request, const std::filesystem::path& dataFolder,
                                       const StoreAccounts& accounts);

// The answer to a "launched" request that no launch authorizes: ready, no fill.
nlohmann::json NotLaunchedAnswer(const nlohmann::json& request);

// The error answer to a request of a type the host does not answer, or to one
// that is no JSON object; nothing for a type it answers.
std::optional<nlohmann::json> UnknownRequestAnswer(const nlohmann::json& request);

} // namespace lk
