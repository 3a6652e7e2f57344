#pragma once

#include "core/document/TransferCommand.h"

namespace lk {

class CReaderDoc;

// The Import command: the user chooses a file, the list is loaded afresh, every
// account of the file that the store does not hold yet gets an account file of
// its own, the list is refreshed and the form reset, and a summary says what was
// imported, replaced, already there, skipped and cut. Choosing the data folder
// itself is refused before anything else happens; a file of more accounts than
// one import takes in (or a CSV row wider than any export) is refused before
// anything is added. Failed also when an account could not be saved (the error
// has been shown once, after the summary; the others were saved).
[[nodiscard]] TransferOutcome ImportAccounts(CReaderDoc& document);

// Where an import finds the accounts it compares with.
enum class ImportReading
{
    // Read afresh under the store's lock, and listed again once the import is done.
    Afresh,
    // The document's list as its caller read it, in the data folder's order,
    // under the store's lock that the caller still holds; nothing is listed again.
    // The command-line tool's import reads the store so once.
    AsRead,
};

// The same with another chooser. The file is read as what it holds (account
// lines or CSV), whichever chooser it was picked with: Import's shows text
// files first, Import CSV's CSV files.
[[nodiscard]] TransferOutcome ImportAccountsWith(CReaderDoc& document, const DesktopPort::FileDialog& dialog,
                                                 ImportReading reading = ImportReading::Afresh);

} // namespace lk
