#include "cli/Store.h"

#include "cli/Command.h"
#include "cli/Terminal.h"
#include "core/platform/DetachedProgram.h"
#include "core/platform/PrivateFile.h"
#include "core/platform/TextConversion.h"
#include "core/platform/UserName.h"
#include "core/ports/UnopenedFilesMessage.h"
#include "core/store/AccountRecord.h"

#include <cstdlib>
#include <ostream>
#include <system_error>

namespace lk::cli {

bool TerminalDesktop::AskYesNo(std::u16string_view text, std::u16string_view, Owner)
{
    if (!answerYes && askAtTerminal) {
        if (const std::optional<bool> answer = AskAtTerminal(ToEightBit(text))) {
            return *answer;
        }
    }
    // A question that --yes answered was asked of nobody: it is not shown.
    if (answerYes) {
        return true;
    }
    err_ << ToEightBit(text)
         << (askAtTerminal ? " No (there is no terminal to ask; --yes answers Yes)\n" : " No (--yes answers Yes)\n");
    return false;
}

void TerminalDesktop::ShowMessage(std::u16string_view text, std::u16string_view, Owner)
{
    err_ << ToEightBit(text) << '\n';
}

void TerminalDesktop::ShowUnopenedFiles(const std::vector<std::string>& fileNames)
{
    std::vector<std::string> unnamed;
    for (const std::string& name : fileNames) {
        if (namedUnopened_.insert(name).second) {
            unnamed.push_back(name);
        }
    }
    if (!unnamed.empty()) {
        err_ << ToEightBit(UnopenedFilesMessage(unnamed, unnamed.size())) << '\n';
    }
}

std::optional<std::filesystem::path> TerminalDesktop::ChooseFileToOpen(const FileDialog&)
{
    return chosenFile;
}

std::optional<std::filesystem::path> TerminalDesktop::ChooseFileToSave(const FileDialog&)
{
    return chosenFile;
}

bool TerminalDesktop::OpenWebAddress(std::string_view address)
{
    if (!openAddresses) {
        return false;
    }
    // The address goes to the opener as one argument, never through a shell.
    // The opener may run the browser in the foreground until it quits (it
    // does under a plain window manager): the command does not wait for it.
    const int error = StartDetached({"xdg-open", std::string(address)});
    if (error != 0) {
        err_ << "The address was not opened: xdg-open could not be started (" << std::generic_category().message(error)
             << ").\n";
    }
    return error == 0;
}

bool TerminalDesktop::ShowListing(const std::filesystem::path& listingFile)
{
    auto bytes = ReadWholeFile(listingFile);
    if (!bytes) {
        return false;
    }
    shownListing = std::move(*bytes);
    return true;
}

bool TerminalDesktop::ShowListingText(std::string_view listing)
{
    shownListing.assign(listing.begin(), listing.end());
    return true;
}

void RecordingPane::RebuildTree(Tree tree, const TreeListing& listed)
{
    (tree == Tree::Frequency ? frequencyAccounts : alphabetAccounts) = listed.records;
}

Store::Store(const Folders& folders, std::ostream& err, std::optional<StoreKey> key, StoreOpening opening)
    : desktop(err), document(DocumentContext{folders, CurrentUserName(), &desktop, &pane})
{
    document.Store().UseStoreKey(std::move(key));
    // The program's start converts a legacy combined file or else refreshes; the
    // tool refreshes after a conversion too, so that every command sees the store
    // as the explorer lists it.
    document.Store().MigrateCombinedFile();
    if (opening == StoreOpening::LockedForMerge) {
        lock_.emplace(folders.data);
        ReadForMerge();
    } else if (opening != StoreOpening::Indexed || !(indexed = document.Store().ListFromIndex())) {
        document.RefreshAccounts();
    }
}

void Store::ListWhole()
{
    if (indexed) {
        indexed.reset();
        document.RefreshAccounts();
    }
}

void Store::Relist()
{
    if (indexed && (indexed = document.Store().ListFromIndex())) {
        return;
    }
    document.RefreshAccounts();
}

void Store::ReadForMerge()
{
    // A refresh without the ordering: a merge compares with the accounts in the
    // data folder's order. What could not be opened is told as a refresh tells it.
    AccountList& list = document.Accounts();
    list.Clear();
    document.Store().LoadAllAccounts(list);
    if (!document.Store().UnopenedFiles().empty()) {
        desktop.ShowUnopenedFiles(document.Store().UnopenedFiles());
    }
}

bool RefuseWhenFoldersMissing(const Store& store, std::ostream& err)
{
    const std::optional<FileFailure>& failure = store.document.FolderCreationFailure();
    if (!failure) {
        return false;
    }
    err << "ledgerkeeper-cli: " << DescribeFileFailure(*failure) << '\n';
    return true;
}

bool RefuseWhenKeyFileMissing(const Store& store, std::ostream& err)
{
    if (!store.document.Store().KeyFileMissing()) {
        return false;
    }
    err << kKeyFileMissingMessage << '\n';
    return true;
}

int StatusAfterWriteRefusal(const Store& store, int status, std::ostream& err)
{
    switch (store.document.Store().LastWriteRefusal()) {
    case WriteRefusal::None:
        return status;
    case WriteRefusal::ProtectionChanged:
        err << "ledgerkeeper-cli: the store's protection changed after this command opened it (another program "
               "protected or unprotected it, changed its master password or replaced its key file); nothing was "
               "written; run the command again\n";
        break;
    case WriteRefusal::KeyFileMissing:
        err << kKeyFileMissingMessage << '\n';
        break;
    }
    return kRefused;
}

} // namespace lk::cli
