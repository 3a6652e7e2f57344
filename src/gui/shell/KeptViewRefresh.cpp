#include "gui/shell/KeptViewRefresh.h"

#include "core/document/CReaderDoc.h"
#include "gui/editor/CReaderView.h"
#include "gui/explorer/CExplorerBar.h"
#include "gui/shell/CChildFrame.h"
#include "gui/shell/CMainFrame.h"

#include <utility>
#include <vector>

namespace lk {

QString RefreshKeepingView(CMainFrame& frame, std::optional<FolderScan> scan)
{
    const QList<CChildFrame*> children = frame.Children();
    if (children.isEmpty()) {
        return {};
    }
    // Everything is noted before the first list is emptied: the trees refer to
    // the records of the newest document, the forms each to their own.
    CExplorerBar* pane = frame.ExplorerBar();
    const CExplorerBar::TreeViews views = pane != nullptr ? pane->NoteTreeViews() : CExplorerBar::TreeViews();
    std::vector<CReaderView::ShownNote> notes;
    notes.reserve(static_cast<std::size_t>(children.size()));
    for (CChildFrame* child : children) {
        notes.push_back(child->View().NoteShown());
    }
    // Oldest first: the newest document's list is the one the trees show. The
    // look at the folder that led here was taken for the newest.
    for (CChildFrame* child : children) {
        if (child == children.back() && scan) {
            child->Document().RefreshAccounts(std::move(*scan));
        } else {
            child->Document().RefreshAccounts();
        }
    }
    QString status;
    CChildFrame* active = frame.ActiveChild();
    for (qsizetype i = 0; i < children.size(); ++i) {
        const QString said = children[i]->View().FollowRefresh(notes[static_cast<std::size_t>(i)]);
        if (!said.isEmpty() && (status.isEmpty() || children[i] == active)) {
            status = said;
        }
    }
    if (pane != nullptr) {
        pane->RestoreTreeViews(views);
    }
    frame.Router().UpdateActions();
    return status;
}

} // namespace lk
