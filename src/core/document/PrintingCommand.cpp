#include "core/document/PrintingCommand.h"

#include "core/document/CReaderDoc.h"
#include "core/document/PlainTextWarning.h"
#include "core/platform/PrivateFile.h"
#include "core/platform/TextConversion.h"
#include "core/platform/WipeMemory.h"
#include "core/transfer/PrintingListing.h"

#include <system_error>

namespace lk {

namespace {

// The listing as text of the document's 8-bit code page, of a fresh load of
// its own.
std::string BuildListing(CReaderDoc& document)
{
    AccountList accounts;
    document.Store().LoadAllAccounts(accounts);
    std::u16string listing = PrintingListing(accounts);
    std::string text = ToEightBit(listing);
    WipeMemory(listing.data(), listing.size() * sizeof(char16_t));
    return text;
}

// Every password stands in the listing in plain text: the file is owner-only,
// and gone as soon as the viewer is closed. A listing that cannot be written
// is shown all the same, as an empty or missing file.
PrintingOutcome ShowThroughListingFile(CReaderDoc& document, const std::string& text)
{
    const std::filesystem::path file = document.ListingFilePath();
    const bool written = WritePrivateFile(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    const bool shown = document.Desktop().ShowListing(file);
    std::error_code error;
    std::filesystem::remove(file, error);
    if (!written) {
        return PrintingOutcome::NotWritten;
    }
    return shown ? PrintingOutcome::Shown : PrintingOutcome::NotShown;
}

} // namespace

PrintingOutcome ShowPrintingListing(CReaderDoc& document)
{
    std::string text = BuildListing(document);
    // A protected store's passwords never reach the disk in plain text, not
    // even for the moment the viewer is open: a crash or a kill in that moment
    // would leave the file behind.
    const PrintingOutcome outcome =
        document.Store().IsProtectedStore()
            ? (document.Desktop().ShowListingText(text) ? PrintingOutcome::Shown : PrintingOutcome::NotShown)
            : ShowThroughListingFile(document, text);
    WipeMemory(text.data(), text.size());
    return outcome;
}

void CReaderDoc::OnPrintingFormat()
{
    if (!ConfirmPlainTextFile(*this)) {
        return;
    }
    // The handler has no result: a listing that could not be shown has nothing more to say.
    static_cast<void>(ShowPrintingListing(*this));
}

} // namespace lk
