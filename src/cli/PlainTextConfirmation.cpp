#include "cli/PlainTextConfirmation.h"

#include "cli/Store.h"
#include "core/document/PlainTextWarning.h"

#include <ostream>

namespace lk::cli {

bool ConfirmPlainTextOutput(Store& store, bool yes, std::ostream& err)
{
    store.desktop.answerYes = yes;
    store.desktop.askAtTerminal = store.terminalQuestions;
    if (ConfirmPlainTextFile(store.document)) {
        return true;
    }
    // The question's line said already why it was answered No.
    err << "ledgerkeeper-cli: nothing written\n";
    return false;
}

} // namespace lk::cli
