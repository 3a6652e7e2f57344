#pragma once

#include <nlohmann/json.hpp>

namespace lk {

// {"type":"generate"} → {"state":"ready","password":PW}: a new password by the
// generator's default recipe (every class of characters, at the default
// length), for a sign-up form. The store plays no part: it answers whether or
// not the store is protected or locked. {"error":...} when the system's random
// source cannot be had.
nlohmann::json GeneratedPasswordAnswer(const nlohmann::json& request);

} // namespace lk
