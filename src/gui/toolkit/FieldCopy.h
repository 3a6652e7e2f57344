#pragma once

#include "core/editor/FormBoxes.h"

#include <string_view>

namespace lk {

class SecretClipboard;

// The field a copy command (Copy User Name, Copy Password, Copy URL) takes
// from an account's boxes; empty for any other command.
std::u16string_view CopiedField(const FormBoxes& boxes, int copyCommand);

// Copies that field: the password as a secret that is cleared again, the
// others as plain text. An empty field copies nothing.
void CopyField(SecretClipboard& clipboard, const FormBoxes& boxes, int copyCommand);

} // namespace lk
