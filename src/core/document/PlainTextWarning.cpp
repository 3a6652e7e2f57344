/*
 * Asks before a plain-text file is made, but only for a protected store; other stores proceed
 * without asking.
 */
#include "core/document/PlainTextWarning.h"

#include "core/document/CReaderDoc.h"
#include "core/ports/Captions.h"

namespace lk {

bool ConfirmPlainTextFile(CReaderDoc& document)
{
    if (!document.Store().IsProtectedStore()) {
        return true;
    }
    // Yes from the user, in a box owned by the main window, lets the file be made.
    return document.Desktop().AskYesNo(kPlainTextQuestion, kWarningCaption, DesktopPort::Owner::MainWindow);
}

} // namespace lk
