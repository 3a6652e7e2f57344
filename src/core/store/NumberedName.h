#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lk {

// Whether another account already goes by a name.
using NameTaken = std::function<bool(std::u16string_view name)>;

// A name of its own for an account that would otherwise share `name` with
// another one: `name` followed by " (2)", or by the next number that gives a
// name not taken. `name` is cut (never inside a character) so that the whole
// fits the form's name box: a longer name would be cut by the next Save, number
// and all.
std::u16string NumberedName(std::u16string_view name, const NameTaken& taken);

} // namespace lk
