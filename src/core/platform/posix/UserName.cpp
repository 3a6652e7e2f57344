/*
 * Finds the effective user's login name from the password database, falling back on USER, and
 * converts it to UTF-16.
 */
#include "core/platform/UserName.h"

#include "core/platform/TextConversion.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace lk {

std::u16string UsableUserName(std::u16string name)
{
    constexpr std::size_t kMostUnits = 15;
    // Longer names become empty rather than cut short: a 16-unit name gives an empty string.
    if (name.size() > kMostUnits) {
        return {};
    }
    return name;
}

std::u16string CurrentUserName()
{
    std::string name;
    if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_name != nullptr) {
        name = entry->pw_name;
    }
    // USER is read only when the database gave no name.
    if (name.empty()) {
        if (const char* user = std::getenv("USER"); user != nullptr) {
            name = user;
        }
    }
    return UsableUserName(FromEightBit(name));
}

} // namespace lk
