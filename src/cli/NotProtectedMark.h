#pragma once

#include <string_view>

namespace lk::cli {

// What follows an account's name in a listing when a protected store holds it
// in a file that is only scrambled: anyone who can write to the data folder may
// have put it there. The explorer's trees show the same words.
inline constexpr std::string_view kNotProtectedMark = " (not protected)";

} // namespace lk::cli
