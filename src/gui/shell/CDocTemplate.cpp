/*
 * Makes each new account window: builds its document's context, hands the document a copy of the
 * store key and the key renewal, runs the new-document step, and only then activates the window
 * and focuses its form.
 */
#include "gui/shell/CDocTemplate.h"

#include "core/document/CReaderDoc.h"
#include "core/document/ListingAhead.h"
#include "core/platform/UserName.h"
#include "gui/editor/CReaderView.h"
#include "gui/explorer/CExplorerBar.h"
#include "gui/shell/CChildFrame.h"
#include "gui/shell/CMainFrame.h"

namespace lk {

CChildFrame* CDocTemplate::OpenNewDocument(CMainFrame& frame)
{
    DocumentContext context{m_folders, CurrentUserName(), &m_desktop, frame.ExplorerBar()};
    context.firstListFromIndex = true;
    // The listing made ahead goes to this document alone; the next one gets none unless ListAhead
    // is called again.
    context.listingAhead = std::exchange(m_listingAhead, nullptr);
    auto* child = new CChildFrame(std::move(context), frame.Router(), frame.Documents());
    frame.AddChild(child);
    if (m_storeKey) {
        // The key is set before the new-document step runs.
        child->Document().Store().UseStoreKey(m_storeKey->Copy());
    }
    child->Document().Store().SetKeyRenewal(m_keyRenewal);
    if (!child->Document().OnNewDocument()) {
        delete child;
        return nullptr;
    }
    child->View().OnInitialUpdate();
    frame.ActivateChild(child);
    child->View().FocusForm();
    return child;
}

} // namespace lk
