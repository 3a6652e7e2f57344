/*
 * Runs the Resolve Conflicts command on the main window's newest document. The command table
 * offers it only while that document lists a record marked in conflict. The handler picks the
 * shown account as the starting one when it is in conflict. It then gives the dialog a way to read
 * the store's conflicts and a callback that settles each choice. Settle asks before keeping a file
 * that is not protected, lets the store keep one version or every version, refreshes the windows
 * while keeping the view, and reports the result in the status bar or in a message for each
 * outcome.
 */
#include "gui/shell/ConflictCommands.h"

#include "core/document/CReaderDoc.h"
#include "core/document/ConflictTexts.h"
#include "core/ports/Captions.h"
#include "gui/editor/CReaderView.h"
#include "gui/shell/CChildFrame.h"
#include "gui/shell/CMainFrame.h"
#include "gui/shell/CReaderApp.h"
#include "gui/shell/KeptViewRefresh.h"
#include "gui/shell/ResolveConflictsDialog.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/QtText.h"

#include <algorithm>

namespace lk {
namespace {

// An opening line, then the files it speaks of, one a line.
std::u16string FileListMessage(std::u16string_view intro, const std::vector<std::string>& files)
{
    // The text starts as the intro, and each file adds a line break and then its name text, so an
    // intro with two files gives three lines.
    std::u16string text(intro);
    for (const std::string& file : files) {
        text += u"\n";
        text += ToU16(FileNameText(file));
    }
    return text;
}

// The status once every version was kept: the names the copies go by now.
QString KeptEveryMessage(const AccountConflict& conflict, const ConflictResolution& resolution)
{
    QStringList names;
    for (const std::u16string& name : resolution.newNames) {
        // Each new name is put in curly quotes, and the names are later joined with commas.
        names << QString("\u201C%1\u201D").arg(ToQString(name));
    }
    const qsizetype count = static_cast<qsizetype>(conflict.versions.size());
    // With 3 versions and new names a and b, this gives "Kept all 3 versions of “X”: the others
    // are now “a”, “b”." With 2 versions and one name it gives "Kept both versions of “X”: the
    // other one is now “a”."
    return QString("%1 \u201C%2\u201D: %3 %4.")
        .arg(count == 2 ? QString("Kept both versions of") : QString("Kept all %1 versions of").arg(count),
             ToQString(conflict.Name()),
             names.size() == 1 ? QString("the other one is now") : QString("the others are now"), names.join(", "));
}

} // namespace

std::span<const CommandEntry<ConflictCommands>> ConflictCommands::Commands()
{
    // The table's single entry ties the command's check to HasConflicts.
    static constexpr CommandEntry<ConflictCommands> kTable[] = {
        {cmd::kResolveConflicts, [](ConflictCommands& commands) { commands.OnResolveConflicts(); },
         [](const ConflictCommands& commands) { return commands.HasConflicts(); }},
    };
    return kTable;
}

bool ConflictCommands::Handles(int id) const
{
    return TableHandles(Commands(), *this, id);
}

bool ConflictCommands::OnCommand(int id)
{
    // RunFromTable runs only when Handles agrees; otherwise the call returns false without running
    // anything.
    return Handles(id) && RunFromTable(Commands(), *this, id);
}

CReaderDoc* ConflictCommands::StoreDocument() const
{
    CMainFrame* frame = m_app.MainFrame();
    // This is null before the main frame exists, or when the frame has no document.
    return frame != nullptr ? frame->Documents().Newest() : nullptr;
}

bool ConflictCommands::HasConflicts() const
{
    const CReaderDoc* document = StoreDocument();
    // No document, or an empty account list, gives false.
    return document != nullptr && std::any_of(document->Accounts().begin(), document->Accounts().end(),
                                              [](const auto& record) { return record->InConflict; });
}

void ConflictCommands::OnResolveConflicts()
{
    CReaderDoc* document = StoreDocument();
    CMainFrame* frame = m_app.MainFrame();
    if (document == nullptr || frame == nullptr) {
        return;
    }
    // The account in the form first, as the trees' context menu opens it there.
    std::string stem;
    // The stem stays empty when no child is active, nothing is shown, or the shown account is not
    // in conflict.
    const CChildFrame* active = frame->ActiveChild();
    if (const AccountRecord* shown = active != nullptr ? active->View().ShownAccount() : nullptr;
        shown != nullptr && shown->InConflict) {
        stem = shown->FileStem.str();
    }
    // The first callable asks the store for its conflicts each time it is called, so an account
    // already settled no longer appears. The captured document pointer is used only while the
    // modal dialog runs.
    ResolveConflictsDialog dialog(
        [document] { return document->Store().Conflicts(); },
        [this, document](const AccountConflict& conflict, const ResolveConflictsDialog::Choice& choice) {
            return Settle(*document, conflict, choice);
        },
        stem, m_app.GetFolders().data, frame);
    dialog.exec();
    // Resolving may have cleared the last conflict, so the actions are updated again once the
    // dialog closes.
    frame->Router().UpdateActions();
}

bool ConflictCommands::Settle(CReaderDoc& document, const AccountConflict& conflict,
                              const ResolveConflictsDialog::Choice& choice)
{
    // A scrambled file under a sync tool's conflict name may be anyone's: it
    // becomes an account only when the user says so.
    if (conflict.KeepsNotProtected(choice.keptFile) &&
        !m_app.Desktop().AskYesNo(kKeepNotProtectedQuestion, kWarningCaption, DesktopPort::Owner::MainWindow)) {
        // Answering no leaves the store untouched, and the dialog is told the choice did not
        // resolve the conflict.
        return false;
    }
    // KeepsEvery keeps all versions under new names; otherwise only choice.keptFile is kept.
    const ConflictResolution resolution = choice.KeepsEvery() ? document.Store().KeepEveryVersion(conflict)
                                                              : document.Store().KeepVersion(conflict, choice.keptFile);
    CMainFrame* frame = m_app.MainFrame();
    // Whatever happened, the windows show the folder as it is now.
    RefreshKeepingView(*frame);
    // The failure is told after the refresh, so the windows already show the folder as it is.
    if (!resolution.Done()) {
        TellFailure(resolution);
        return false;
    }
    const QString name = ToQString(conflict.Name());
    frame->ShowStatus(choice.KeepsEvery()
                          ? KeptEveryMessage(conflict, resolution)
                          : QString("Kept one version of \u201C%1\u201D; the other versions were deleted.").arg(name));
    return true;
}

void ConflictCommands::TellFailure(const ConflictResolution& resolution) const
{
    DesktopPort& desktop = m_app.Desktop();
    // Each failure outcome has its own text, and Resolved says nothing.
    switch (resolution.outcome) {
    case ResolveOutcome::Resolved:
        return;
    case ResolveOutcome::NoSuchConflict:
        desktop.ShowMessage(u"The account is no longer in conflict; nothing was changed.", kErrorCaption,
                            DesktopPort::Owner::MainWindow);
        return;
    case ResolveOutcome::NoSuchVersion:
        desktop.ShowMessage(u"That version is no longer in the data folder; nothing was changed.", kErrorCaption,
                            DesktopPort::Owner::MainWindow);
        return;
    case ResolveOutcome::Unreadable:
        desktop.ShowMessage(u"The version to keep could not be read; nothing was changed.", kErrorCaption,
                            DesktopPort::Owner::MainWindow);
        return;
    case ResolveOutcome::NotWritten:
        // Only this outcome passes the write's cause, so the message also gives the underlying
        // error.
        desktop.ShowFailure(u"The account could not be saved; no version was removed.", resolution.write.cause,
                            kErrorCaption, DesktopPort::Owner::MainWindow);
        return;
    case ResolveOutcome::ChangedMeanwhile:
        // The files come from resolution.changed here and from resolution.filesLeft below.
        desktop.ShowMessage(FileListMessage(u"These versions changed, came or went since they were shown, and stay "
                                            u"in the data folder; look at the versions again:",
                                            resolution.changed),
                            kErrorCaption, DesktopPort::Owner::MainWindow);
        return;
    case ResolveOutcome::FilesLeft:
        desktop.ShowMessage(FileListMessage(u"What you kept is saved, but these files could not be removed and stay "
                                            u"in the data folder:",
                                            resolution.filesLeft),
                            kErrorCaption, DesktopPort::Owner::MainWindow);
        return;
    }
}

} // namespace lk
