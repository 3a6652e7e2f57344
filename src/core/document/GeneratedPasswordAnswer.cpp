/*
 * Builds the browser's answer to a request for a new password, made by the generator's default
 * recipe, or an error answer when none can be made.
 */
#include "core/document/GeneratedPasswordAnswer.h"

#include "core/browser/BrowserAnswers.h"
#include "core/password/PasswordGenerator.h"
#include "core/platform/WipeMemory.h"

namespace lk {

nlohmann::json GeneratedPasswordAnswer(const nlohmann::json& request)
{
    std::optional<std::string> password = GeneratePassword(PasswordRecipe{});
    if (!password) {
        return ErrorAnswer(request, "The system's random source can't be had.");
    }
    nlohmann::json answer = StateAnswer(request, "ready");
    // Written straight into the answer's own string, which the answer's wipe reaches.
    answer["password"] = "";
    answer["password"].get_ref<std::string&>().assign(password->begin(), password->end());
    // The generator's buffer is wiped to its full capacity, not only its length, before it is
    // freed.
    WipeMemory(password->data(), password->capacity());
    return answer;
}

} // namespace lk
