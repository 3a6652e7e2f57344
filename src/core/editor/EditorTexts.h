#pragma once

#include "core/ports/Captions.h"

#include <string_view>

namespace lk {

// The questions and the messages of the form's Save, Login and Delete, exactly as the
// user sees them; their captions are the program's common ones.
inline constexpr std::u16string_view kInvalidLoginQuestion = u"Invalid login information... Save anyway?";
inline constexpr std::u16string_view kSaveUpdateQuestion = u"Do you want to save updated account information?";
// Login of an account that a protected store holds in a file that is only scrambled.
inline constexpr std::u16string_view kNotProtectedLoginQuestion =
    u"This account is not protected: its file is only scrambled, so anyone who can write to the data folder "
    u"may have put it there or changed its address. Check the address before you enter anything.\n\n"
    u"Log in anyway? (A Login leaves the file as it is; a Save of the account protects it.)";
inline constexpr std::u16string_view kSaveFailedMessage = u"The account could not be saved.";
inline constexpr std::u16string_view kDeleteFailedMessage = u"The account could not be deleted.";

} // namespace lk
