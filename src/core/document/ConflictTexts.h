#pragma once

#include <string_view>

namespace lk {

// Asked before a conflict is resolved by keeping a version whose file is only
// scrambled in a protected store: a sync tool's conflict name is no proof that
// the user's own devices wrote it.
inline constexpr std::u16string_view kKeepNotProtectedQuestion =
    u"A version to keep is not protected: its file is only scrambled, so anyone who can write to the data folder "
    u"may have put it there, with a user name and password of their own. Kept, it stays as it is, marked as not "
    u"protected, and the browser never fills it by itself; a Save of the account in the form protects it.\n\n"
    u"Keep it anyway?";

} // namespace lk
