#include "gui/toolkit/QtDesktopPort.h"

#include "core/platform/PrivateFile.h"
#include "gui/toolkit/FileFilter.h"
#include "gui/toolkit/ListingWindow.h"
#include "gui/toolkit/QtText.h"
#include "gui/toolkit/TitleRoom.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <algorithm>

namespace lk {

namespace {

QString FromPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

std::filesystem::path ToPath(const QString& path)
{
    return std::filesystem::path(path.toStdString());
}

// A name with wildcards ("*.txt") is a filter the user typed or was offered,
// not a file to read or write.
bool HasWildcards(const QString& name)
{
    return name.contains('*') || name.contains('?');
}

bool AskToCreate(QWidget* owner, const QString& title, const QString& path)
{
    QMessageBox box(QMessageBox::NoIcon, title,
                    QString("%1\nThis file does not exist.\nDo you want to create it?").arg(QFileInfo(path).fileName()),
                    QMessageBox::Yes | QMessageBox::No, owner);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

QtDesktopPort::QtDesktopPort(PrintSettings& printing) : m_printing(printing) {}

QWidget* QtDesktopPort::OwnerWindow(Owner owner) const
{
    return m_ownerLookup ? m_ownerLookup(owner) : nullptr;
}

bool QtDesktopPort::AskYesNo(std::u16string_view text, std::u16string_view caption, Owner owner)
{
    QMessageBox box(QMessageBox::NoIcon, ToQString(caption), ToQString(text), QMessageBox::Yes | QMessageBox::No,
                    OwnerWindow(owner));
    box.setDefaultButton(QMessageBox::Yes);
    // A question has only Yes and No; Escape and closing the box answer No, so
    // nothing is written unless the user said Yes.
    box.setEscapeButton(QMessageBox::No);
    KeepTitleWhole(box);
    return box.exec() == QMessageBox::Yes;
}

DesktopPort::Choice QtDesktopPort::AskYesNoCancel(std::u16string_view text, std::u16string_view caption, Owner owner)
{
    QMessageBox box(QMessageBox::NoIcon, ToQString(caption), ToQString(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, OwnerWindow(owner));
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and closing the box decide nothing: the user stays where they were.
    box.setEscapeButton(QMessageBox::Cancel);
    KeepTitleWhole(box);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Choice::Yes;
    case QMessageBox::No:
        return Choice::No;
    default:
        return Choice::Cancel;
    }
}

std::optional<std::size_t> QtDesktopPort::AskThreeWay(std::u16string_view text, std::u16string_view caption,
                                                      const std::array<std::u16string_view, 3>& buttons, Owner owner)
{
    QMessageBox box(QMessageBox::Question, ToQString(caption), ToQString(text), QMessageBox::NoButton,
                    OwnerWindow(owner));
    std::array<QPushButton*, 3> pushed{};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        pushed[i] = box.addButton(ToQString(buttons[i]),
                                  i + 1 == buttons.size() ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    }
    box.setDefaultButton(pushed.back());
    box.setEscapeButton(pushed.back());
    KeepTitleWhole(box);
    box.exec();
    const auto chosen = std::find(pushed.begin(), pushed.end(), box.clickedButton());
    // Closing the box by its frame reports no button.
    if (chosen == pushed.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(chosen - pushed.begin());
}

void QtDesktopPort::ShowMessage(std::u16string_view text, std::u16string_view caption, Owner owner)
{
    QMessageBox box(QMessageBox::NoIcon, ToQString(caption), ToQString(text), QMessageBox::Ok, OwnerWindow(owner));
    KeepTitleWhole(box);
    box.exec();
}

void QtDesktopPort::ShowMessageWithCause(std::u16string_view text, std::u16string_view cause,
                                         std::u16string_view caption, Owner owner)
{
    QMessageBox box(QMessageBox::NoIcon, ToQString(caption), ToQString(text), QMessageBox::Ok, OwnerWindow(owner));
    box.setInformativeText(ToQString(cause));
    KeepTitleWhole(box);
    box.exec();
}

std::optional<std::filesystem::path> QtDesktopPort::ChooseFileToOpen(const FileDialog& dialog)
{
    return ChooseFile(dialog, false);
}

std::optional<std::filesystem::path> QtDesktopPort::ChooseFileToSave(const FileDialog& dialog)
{
    return ChooseFile(dialog, true);
}

std::optional<std::filesystem::path> QtDesktopPort::ChooseFile(const FileDialog& settings, bool toSave)
{
    QWidget* owner = OwnerWindow(Owner::MainWindow);
    const QString title = toSave ? "Save As" : "Open";
    QFileDialog dialog(owner, title);
    PrepareFileDialog(dialog, settings, toSave);
    while (dialog.exec() == QDialog::Accepted) {
        const QString chosen = dialog.selectedFiles().value(0);
        if (chosen.isEmpty()) {
            continue;
        }
        const QFileInfo info(chosen);
        if (HasWildcards(info.fileName())) {
            // As the name box has always taken it: the pattern lists the files
            // that match it, and the dialog asks on.
            dialog.setDirectory(info.absolutePath());
            dialog.setNameFilter(info.fileName());
            dialog.selectFile(info.fileName());
            continue;
        }
        if (settings.pathMustExist && !info.absoluteDir().exists()) {
            ShowMessage(ToU16(QString("%1\nPath does not exist.\nCheck the path and try again.").arg(chosen)),
                        ToU16(title), Owner::MainWindow);
            continue;
        }
        if (settings.askBeforeCreating && !info.exists() && !AskToCreate(&dialog, title, chosen)) {
            continue;
        }
        return ToPath(QDir::cleanPath(info.absoluteFilePath()));
    }
    return std::nullopt;
}

void QtDesktopPort::PrepareFileDialog(QFileDialog& dialog, const FileDialog& settings, bool toSave)
{
    dialog.setAcceptMode(toSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(!toSave && settings.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // An existing file is replaced without a question, as the export has always done.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    SetNameFilters(dialog, ToQString(settings.filter));
    dialog.setDefaultSuffix(ToQString(settings.defaultExtension));
    // The initial name as the program gives it, "*.txt" included: the name box
    // shows what kind of file is asked for.
    if (const QString name = ToQString(settings.initialName); !name.isEmpty()) {
        dialog.selectFile(name);
    }
}

bool QtDesktopPort::OpenWebAddress(std::string_view address)
{
    // The address arrives as the account holds it, 8-bit text with blanks,
    // non-ASCII letters and stray "%" left as typed. The desktop's URL handler
    // takes only a valid URL, so it is handed over percent-encoded: the tolerant
    // parse encodes blanks, non-ASCII bytes and a "%" that starts no escape
    // ("A & B" becomes "A%20&%20B"), keeps escapes already there, and turns a
    // non-ASCII host into its IDNA form. That is what a browser makes of the
    // same text typed into its address bar. Qt hands the URL to the desktop's
    // opener (xdg-open under a plain window manager) as a detached process and
    // returns at once, so the window never waits for the browser, even where
    // the opener runs the browser in the foreground until it quits.
    const QUrl url =
        QUrl::fromEncoded(QByteArray(address.data(), static_cast<qsizetype>(address.size())), QUrl::TolerantMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool QtDesktopPort::ShowListing(const std::filesystem::path& listingFile)
{
    const auto bytes = ReadWholeFile(listingFile);
    if (!bytes) {
        return false;
    }
    return ShowListingText({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
}

bool QtDesktopPort::ShowListingText(std::string_view listing)
{
    QString text = QString::fromUtf8(listing.data(), static_cast<qsizetype>(listing.size()));
    text.replace("\r\n", "\n");
    ListingWindow window(text, m_printing, OwnerWindow(Owner::MainWindow));
    window.exec();
    return true;
}

void QtDesktopPort::ShowStatus(std::u16string_view text)
{
    if (m_statusLine) {
        m_statusLine(ToQString(text));
    }
}

bool QtDesktopPort::OpenLocalFile(const std::filesystem::path& file)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(FromPath(file)));
}

} // namespace lk
