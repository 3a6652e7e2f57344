/*
 * Gives the desktop port's optional questions and messages default bodies built on the required
 * ShowMessage and AskYesNo, so a desktop need implement only those. A failure's cause is turned
 * into text and shown on its own line below the program's text. A question the desktop cannot ask
 * falls back to a plainer question or to no answer.
 */
#include "core/ports/DesktopPort.h"

#include "core/platform/TextConversion.h"
#include "core/ports/Captions.h"
#include "core/ports/UnopenedFilesMessage.h"

namespace lk {
namespace {

// A message box must fit on the screen; the rest are counted.
constexpr std::size_t kMostNamedInAMessage = 20;

} // namespace

void DesktopPort::ShowUnopenedFiles(const std::vector<std::string>& fileNames)
{
    // Owned by no window, naming at most 20 files.
    ShowMessage(UnopenedFilesMessage(fileNames, kMostNamedInAMessage), kErrorCaption, Owner::None);
}

void DesktopPort::ShowMessageWithCause(std::u16string_view text, std::u16string_view cause, std::u16string_view caption,
                                       Owner owner)
{
    std::u16string shown(text);
    shown += u'\n';
    shown += cause;
    ShowMessage(shown, caption, owner);
}

void DesktopPort::ShowFailure(std::u16string_view text, const std::error_code& cause, std::u16string_view caption,
                              Owner owner)
{
    // An empty error code means no known cause: the text is shown alone, without an empty second
    // line.
    if (!cause) {
        ShowMessage(text, caption, owner);
        return;
    }
    // The system's words come in the 8-bit text of its locale.
    ShowMessageWithCause(text, FromEightBit(cause.message()), caption, owner);
}

void DesktopPort::ShowFileFailure(std::u16string_view text, const std::optional<FileFailure>& failure,
                                  std::u16string_view caption, Owner owner)
{
    if (!failure) {
        ShowMessage(text, caption, owner);
        return;
    }
    // The path and the system's words come in the 8-bit text of its locale.
    ShowMessageWithCause(text, FromEightBit(DescribeFileFailure(*failure)), caption, owner);
}

DesktopPort::Choice DesktopPort::AskYesNoCancel(std::u16string_view text, std::u16string_view caption, Owner owner)
{
    // This default can never answer Cancel; only an overriding desktop can.
    return AskYesNo(text, caption, owner) ? Choice::Yes : Choice::No;
}

std::optional<std::size_t> DesktopPort::AskThreeWay(std::u16string_view text, std::u16string_view caption,
                                                    const std::array<std::u16string_view, 3>& buttons, Owner owner)
{
    // The parameters are cast to void only to silence unused warnings; nothing is returned, as for
    // a closed box.
    static_cast<void>(text);
    static_cast<void>(caption);
    static_cast<void>(buttons);
    static_cast<void>(owner);
    return std::nullopt;
}

void DesktopPort::ShowStatus(std::u16string_view text)
{
    // A desktop without a status line shows nothing.
    static_cast<void>(text);
}

} // namespace lk
