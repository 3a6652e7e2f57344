#include "core/browser/ExceptionWords.h"

#include <nlohmann/json.hpp>

namespace lk {
namespace {

// The library's type error for a string that is not valid UTF-8, which names
// the byte it stopped at.
constexpr int kInvalidUtf8 = 316;

} // namespace

std::string ExceptionWords(const std::exception& error)
{
    if (const auto* json = dynamic_cast<const nlohmann::json::exception*>(&error)) {
        const bool quotesText =
            dynamic_cast<const nlohmann::json::parse_error*>(&error) != nullptr ||
            (dynamic_cast<const nlohmann::json::type_error*>(&error) != nullptr && json->id == kInvalidUtf8);
        if (quotesText) {
            return "JSON error " + std::to_string(json->id);
        }
    }
    return error.what();
}

} // namespace lk
