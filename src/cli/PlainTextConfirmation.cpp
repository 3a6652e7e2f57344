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
    if (store.desktop.unanswered) {
        err << "ledgerkeeper-cli: the store is protected and there is no terminal to ask whether every password "
               "may be written in plain text; --yes answers it; nothing written\n";
    } else {
        err << "ledgerkeeper-cli: nothing written\n";
    }
    return false;
}

} // namespace lk::cli
