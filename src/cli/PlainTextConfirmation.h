#pragma once

#include <iosfwd>

namespace lk::cli {

class Store;

// Whether print, export or export --csv may put every password of the store in
// plain text: always for a store that is not protected (nothing is asked); for
// a protected one when `yes` (--yes) or the user answers yes at the terminal.
// Without a terminal only --yes answers. When not, `err` says why.
bool ConfirmPlainTextOutput(Store& store, bool yes, std::ostream& err);

} // namespace lk::cli
