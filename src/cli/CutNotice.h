#pragma once

#include "core/editor/FormBoxes.h"

#include <ostream>

namespace lk::cli {

// Says on `err` which of the values given were cut to what the form's boxes
// read (and the account's fields hold) when they were saved; nothing when none.
void TellCutValues(const FormBoxes& typed, std::ostream& err);

} // namespace lk::cli
