/*
 * Maps the three copy commands to an account box and to the clipboard call that suits it. Any
 * other command yields an empty field and copies nothing.
 */
#include "gui/toolkit/FieldCopy.h"

#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/QtText.h"
#include "gui/toolkit/SecretClipboard.h"

namespace lk {

std::u16string_view CopiedField(const FormBoxes& boxes, int copyCommand)
{
    switch (copyCommand) {
    case cmd::kCopyUserName:
        return boxes.userName;
    case cmd::kCopyPassword:
        return boxes.password;
    case cmd::kCopyUrl:
        return boxes.url;
    default:
        return {};
    }
}

void CopyField(SecretClipboard& clipboard, const FormBoxes& boxes, int copyCommand)
{
    // Both switches must list the same commands: CopiedField gives the text, and the switch below
    // chooses how it is copied.
    const QString text = ToQString(CopiedField(boxes, copyCommand));
    switch (copyCommand) {
    case cmd::kCopyUserName:
        clipboard.CopyPlain(text, "User name");
        break;
    case cmd::kCopyPassword:
        // Only the password goes through CopySecret. The user name and URL are copied as plain
        // text under their label.
        clipboard.CopySecret(text);
        break;
    case cmd::kCopyUrl:
        clipboard.CopyPlain(text, "URL");
        break;
    default:
        break;
    }
}

} // namespace lk
