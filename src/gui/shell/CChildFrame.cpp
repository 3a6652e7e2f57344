#include "gui/shell/CChildFrame.h"

#include "core/document/CReaderDoc.h"
#include "gui/editor/CReaderView.h"
#include "gui/shell/DocumentCommands.h"
#include "gui/toolkit/OpenDocuments.h"
#include "gui/toolkit/QtText.h"

#include <QCloseEvent>
#include <QIcon>

namespace lk {

CChildFrame::CChildFrame(DocumentContext context, CommandRouter& router, OpenDocuments& documents, QWidget* parent)
    : QMdiSubWindow(parent), m_documents(documents), m_document(std::make_unique<CReaderDoc>(std::move(context))),
      m_documentCommands(std::make_unique<DocumentCommands>(*m_document))
{
    m_documents.Add(*m_document);
    setObjectName("AccountWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(":/ledgerkeeper/icons/ledgerkeeper-16.png"));
    // No system menu: the tab would offer it as a context menu, and its Close
    // would answer Ctrl+W; the account window closes with its tab's button and
    // Ctrl+F4 (the main window's).
    setSystemMenu(nullptr);
    m_view = new CReaderView(*m_document, router, this);
    setWidget(m_view);
    connect(m_view, &CReaderView::TitleChanged, this, &CChildFrame::ShowTitle);
    ShowTitle();
}

CChildFrame::~CChildFrame()
{
    // The form goes before its document, and the trees are made to refer to a
    // document that lives on (told by the open documents) before it goes.
    delete m_view;
    m_view = nullptr;
    m_documents.Remove(*m_document);
    m_document.reset();
}

CommandTarget& CChildFrame::DocumentTarget() const
{
    return *m_documentCommands;
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    if (!m_view->ConfirmLeaving()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

void CChildFrame::ShowTitle()
{
    setWindowTitle(ToQString(m_document->GetTitle()));
    emit TitleChanged();
}

} // namespace lk
