#pragma once

#include "cli/Command.h"
#include "cli/MasterPassword.h"
#include "core/document/CReaderDoc.h"
#include "core/platform/FolderLock.h"
#include "core/ports/DesktopPort.h"
#include "core/ports/ExplorerPort.h"
#include "core/protect/KeyDerivationCost.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lk::cli {

// The desktop of the command-line tool: messages go to standard error, and a
// question is answered Yes only when the command was told so (--yes; nothing
// is shown), or, where the command allows it, by the user at the terminal;
// with neither, it is shown on standard error, answered No.
class TerminalDesktop final : public DesktopPort
{
public:
    explicit TerminalDesktop(std::ostream& err) : err_(err) {}

    bool answerYes = false;
    // A question that --yes did not answer is asked at the terminal, when there is one.
    bool askAtTerminal = false;
    // The file that a command's file chooser returns.
    std::optional<std::filesystem::path> chosenFile;
    // Whether OpenWebAddress really opens; the address is handed to xdg-open.
    bool openAddresses = true;
    // The listing as ShowListing or ShowListingText saw it.
    std::vector<std::uint8_t> shownListing;

    bool AskYesNo(std::u16string_view text, std::u16string_view caption, Owner owner) override;
    void ShowMessage(std::u16string_view text, std::u16string_view caption, Owner owner) override;
    std::optional<std::filesystem::path> ChooseFileToOpen(const FileDialog& dialog) override;
    std::optional<std::filesystem::path> ChooseFileToSave(const FileDialog& dialog) override;
    bool OpenWebAddress(std::string_view address) override;
    bool OpensWebAddresses() const override { return openAddresses; }
    bool ShowListing(const std::filesystem::path& listingFile) override;
    bool ShowListingText(std::string_view listing) override;
    bool OpenLocalFile(const std::filesystem::path&) override { return false; }
    // Each file once per command, however often the command reloads the store.
    void ShowUnopenedFiles(const std::vector<std::string>& fileNames) override;

private:
    std::ostream& err_;
    std::set<std::string> namedUnopened_;
};

// The pane of the command-line tool: it keeps the accounts the two trees would
// show, in their order; valid until the document's list is next emptied. The
// names are read from the accounts themselves rather than copied: a large store
// would otherwise hold every name twice more.
class RecordingPane final : public ExplorerPort
{
public:
    std::vector<AccountRecord*> frequencyAccounts;
    std::vector<AccountRecord*> alphabetAccounts;

    void ClearSelection() override {}

protected:
    void RebuildTree(Tree tree, const TreeListing& listed) override;
};

// The store as every command opens it, as the program's start does: folders
// made, a legacy combined file converted, then the accounts refreshed (or, for
// a merge, read under the store's lock). A protected store is given its key
// first, so that both read its files.
class Store
{
public:
    Store(const Folders& folders, std::ostream& err, std::optional<StoreKey> key = std::nullopt,
          StoreOpening opening = StoreOpening::Listed);

    TerminalDesktop desktop;
    RecordingPane pane;
    CReaderDoc document;
    // Whether commands may ask at the terminal (the tool itself; never a test in process).
    bool terminalQuestions = false;
    // Where --password-stdin reads from: standard input. It is read unbuffered,
    // never through std::cin, whose buffer would keep a copy of every password.
    int input = 0;
    // Where the protection commands read master passwords from.
    MasterPasswordSource master{false, 0};
    // The cost of a new key file: tuned to this machine (tests choose a cheap one).
    std::function<KeyDerivationCost()> newKeyCost = [] { return KeyDerivationCost::Tuned(); };

    // The accounts as listed from the account index, when the store was opened
    // Indexed and the index could stand for them; the document's list is then empty.
    std::optional<IndexedListing> indexed;
    // Lists the accounts as Listed does, for a command opened Indexed that needs
    // them whole after all.
    void ListWhole();
    // Looks at the data folder again, as the store was opened: listed from the
    // account index when it is so now and the index can still stand for it,
    // else read whole.
    void Relist();

    // Whether the store was opened for a merge and is locked until it closes.
    bool LockedForMerge() const { return lock_.has_value(); }

private:
    void ReadForMerge();

    std::optional<FolderLock> lock_;
};

// The data folder is missing and could not be made: no command may run. True,
// with the folder that failed and why on `err`.
bool RefuseWhenFoldersMissing(const Store& store, std::ostream& err);

// Protected account files without their key file: whatever a command did could
// only hide them or write beside them what the protection hides. True, with
// the reason on `err`, when the store is in that state and no command may run.
bool RefuseWhenKeyFileMissing(const Store& store, std::ostream& err);

// A save that the store's protection refused fails the command, whatever the
// command made of the failure, and says why: the status the tool exits with.
int StatusAfterWriteRefusal(const Store& store, int status, std::ostream& err);

} // namespace lk::cli
