#pragma once

#include "core/ports/DesktopPort.h"

#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

namespace lk {

class PrintSettings;

// The desktop as Qt offers it: message boxes with the program's exact texts and
// captions, the file dialogs, the desktop's URL handler, and the listing window.
class QtDesktopPort final : public DesktopPort
{
public:
    explicit QtDesktopPort(PrintSettings& printing);

    // The window that owns a question or message of the given owner; without
    // one the box stands on its own.
    void SetOwnerLookup(std::function<QWidget*(Owner)> lookup) { m_ownerLookup = std::move(lookup); }
    // Where passing words go (the main window's status bar); none drops them.
    void SetStatusLine(std::function<void(const QString&)> statusLine) { m_statusLine = std::move(statusLine); }

    bool AskYesNo(std::u16string_view text, std::u16string_view caption, Owner owner) override;
    Choice AskYesNoCancel(std::u16string_view text, std::u16string_view caption, Owner owner) override;
    std::optional<std::size_t> AskThreeWay(std::u16string_view text, std::u16string_view caption,
                                           const std::array<std::u16string_view, 3>& buttons, Owner owner) override;
    void ShowMessage(std::u16string_view text, std::u16string_view caption, Owner owner) override;
    void ShowMessageWithCause(std::u16string_view text, std::u16string_view cause, std::u16string_view caption,
                              Owner owner) override;
    std::optional<std::filesystem::path> ChooseFileToOpen(const FileDialog& dialog) override;
    std::optional<std::filesystem::path> ChooseFileToSave(const FileDialog& dialog) override;
    bool OpenWebAddress(std::string_view address) override;
    bool ShowListing(const std::filesystem::path& listingFile) override;
    bool ShowListingText(std::string_view listing) override;
    bool OpenLocalFile(const std::filesystem::path& file) override;
    void ShowStatus(std::u16string_view text) override;

    // Gives a file dialog the chooser's settings: open or save, the filters,
    // the default extension and the initial name.
    static void PrepareFileDialog(QFileDialog& dialog, const FileDialog& settings, bool toSave);

private:
    QWidget* OwnerWindow(Owner owner) const;
    std::optional<std::filesystem::path> ChooseFile(const FileDialog& dialog, bool toSave);

    PrintSettings& m_printing;
    std::function<QWidget*(Owner)> m_ownerLookup;
    std::function<void(const QString&)> m_statusLine;
};

} // namespace lk
