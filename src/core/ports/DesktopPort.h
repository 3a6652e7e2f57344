#pragma once

#include "core/platform/FileFailure.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace lk {

// Everything the core asks of the desktop: questions and messages, file
// choosers, opening a web address, and showing the printing listing. The GUI
// implements it with Qt, the command-line tool on the terminal, tests with a script.
class DesktopPort
{
public:
    // Which window a question or message belongs to.
    enum class Owner
    {
        None,
        Form,
        MainWindow,
    };

    // The settings of a file chooser. The filter is in the original program's
    // form: "Name (*.ext)|*.ext|All Files (*.*)|*.*||".
    struct FileDialog
    {
        std::u16string defaultExtension;
        std::u16string initialName;
        std::u16string filter;
        bool pathMustExist = false;
        bool fileMustExist = false;
        bool askBeforeCreating = false;
    };

    // The answers to a question that may also be called off.
    enum class Choice
    {
        Yes,
        No,
        Cancel,
    };

    virtual ~DesktopPort() = default;

    // A modal question with the buttons Yes and No and no icon; true for Yes.
    virtual bool AskYesNo(std::u16string_view text, std::u16string_view caption, Owner owner) = 0;
    // A modal question with the buttons Yes, No and Cancel and no icon. Escape
    // and closing the box cancel: nothing is decided. A desktop without such a
    // question asks Yes or No.
    virtual Choice AskYesNoCancel(std::u16string_view text, std::u16string_view caption, Owner owner);
    // A modal question with three buttons, named in order; the index of the
    // one chosen, or nothing when the box was closed. The last button is the
    // cautious answer: Enter and Escape choose it, so that a key typed as the
    // box comes up decides nothing else. A desktop that cannot ask answers nothing.
    virtual std::optional<std::size_t> AskThreeWay(std::u16string_view text, std::u16string_view caption,
                                                   const std::array<std::u16string_view, 3>& buttons, Owner owner);
    // A modal message with a single OK button.
    virtual void ShowMessage(std::u16string_view text, std::u16string_view caption, Owner owner) = 0;
    // ShowMessage of the program's own text and what caused it: by default the
    // cause on a second line; a desktop that can set it apart (a message box's
    // informative text) does.
    virtual void ShowMessageWithCause(std::u16string_view text, std::u16string_view cause, std::u16string_view caption,
                                      Owner owner);
    // ShowMessage of a failure: the program's own text, then the cause on a
    // second line (the system's words for it, "No space left on device").
    virtual void ShowFailure(std::u16string_view text, const std::error_code& cause, std::u16string_view caption,
                             Owner owner);
    // ShowMessage of a failure on a file: the program's own text, then on a
    // second line which file and why ("Could not write /x/y.dat: No space left
    // on device"); the text alone when no file was to blame.
    void ShowFileFailure(std::u16string_view text, const std::optional<FileFailure>& failure,
                         std::u16string_view caption, Owner owner);
    // A passing word on what a command did ("Exported 12 accounts to ..."),
    // for a status line; a desktop without one says nothing.
    virtual void ShowStatus(std::u16string_view text);
    // The file chosen to read or to write, or nothing when the user cancels.
    virtual std::optional<std::filesystem::path> ChooseFileToOpen(const FileDialog& dialog) = 0;
    virtual std::optional<std::filesystem::path> ChooseFileToSave(const FileDialog& dialog) = 0;
    // Hands a web address (always http or https) to the desktop's browser.
    // False when it was not handed on.
    virtual bool OpenWebAddress(std::string_view address) = 0;
    // Whether OpenWebAddress hands addresses on at all; a desktop asked only to
    // count a Login (a tool's --no-open) says no.
    virtual bool OpensWebAddresses() const { return true; }
    // Shows the listing file to read or print, and returns once the user has
    // closed it; false when it could not be shown.
    virtual bool ShowListing(const std::filesystem::path& listingFile) = 0;
    // Shows a listing held in memory (8-bit text, CR LF line breaks) in the
    // same way; a protected store's listing goes this way, never through a file.
    virtual bool ShowListingText(std::string_view listing) = 0;
    // Opens a local document (the manual) with the desktop's viewer.
    virtual bool OpenLocalFile(const std::filesystem::path& file) = 0;
    // Tells the user that these protected account files of the data folder
    // could not be opened and are not listed. A message naming them, unless a
    // desktop has a better way.
    virtual void ShowUnopenedFiles(const std::vector<std::string>& fileNames);
};

// A chooser of a file to read: it takes only a file that is there.
inline DesktopPort::FileDialog ForOpening(DesktopPort::FileDialog dialog)
{
    dialog.pathMustExist = true;
    dialog.fileMustExist = true;
    return dialog;
}

} // namespace lk
