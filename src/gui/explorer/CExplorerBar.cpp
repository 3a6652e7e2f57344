#include "gui/explorer/CExplorerBar.h"

#include "core/document/CReaderDoc.h"
#include "core/editor/FormBoxes.h"
#include "core/ports/FormPort.h"
#include "gui/explorer/AccountTreeModel.h"
#include "gui/explorer/CAccountTree.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/CommandRouter.h"
#include "gui/toolkit/CommandTable.h"
#include "gui/toolkit/DisplayStyle.h"
#include "gui/toolkit/FieldCopy.h"
#include "gui/toolkit/OpenDocuments.h"
#include "gui/toolkit/QtText.h"
#include "gui/toolkit/SecretClipboard.h"
#include "gui/toolkit/ToolPage.h"
#include "gui/toolkit/TwoFactorCopy.h"
#include "gui/toolkit/VectorRegisters.h"

#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace lk {

namespace {

// The pane's own client area around the tabs: a press there reaches the pane.
class PaneSurface final : public QWidget
{
public:
    PaneSurface(std::function<void()> onPress, QWidget* parent) : QWidget(parent), m_onPress(std::move(onPress)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            m_onPress();
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }

private:
    std::function<void()> m_onPress;
};

// Holds the pane's "ignore selection changes" count up for one scope.
class SelectionGuard
{
public:
    explicit SelectionGuard(int& count) : m_count(count) { ++m_count; }
    ~SelectionGuard() { --m_count; }
    SelectionGuard(const SelectionGuard&) = delete;
    SelectionGuard& operator=(const SelectionGuard&) = delete;

private:
    int& m_count;
};

} // namespace

CExplorerBar::CExplorerBar(CommandRouter& router, const OpenDocuments& documents, QWidget* parent)
    : QDockWidget("Account Explorer", parent), m_router(router), m_documents(documents)
{
    setObjectName("AccountExplorer");
    setProperty("controlId", ctl::kExplorerPane);
}

CExplorerBar::~CExplorerBar() = default;

ToolPage* CExplorerBar::MakePage(CAccountTree* tree)
{
    auto* page = new ToolPage(m_tabs);
    page->setObjectName(tree == m_frequencyTree ? "FrequencyPage" : "AlphabetPage");
    page->AddButton(QIcon(":/ledgerkeeper/icons/new.png"), cmd::kAccountNew, "New");
    page->AddButton(QIcon(":/ledgerkeeper/icons/delete.png"), cmd::kAccountDelete, "Delete");
    page->AddButton(QIcon(":/ledgerkeeper/icons/save.png"), cmd::kAccountSave, "Save");
    page->AddButton(QIcon(":/ledgerkeeper/icons/login.png"), cmd::kAccountLogin, "Login");
    connect(page, &ToolPage::CommandIssued, this, [this](int id) { m_router.RouteFrom(*this, id); });
    for (QAction* button : page->ToolBar()->actions()) {
        m_router.Track(button, *this, CommandRouter::IdOf(button));
    }
    page->SetWindow(tree);
    return page;
}

bool CExplorerBar::OnCreate()
{
    setWindowIcon(QIcon(":/ledgerkeeper/icons/pane.png"));
    m_surface = new PaneSurface([this] { OnLButtonDown(); }, this);
    m_surface->setObjectName("ExplorerSurface");
    auto* layout = new QVBoxLayout(m_surface);
    layout->setContentsMargins(4, 4, 4, 4);

    // The Find box narrows both trees as the user types; empty, the trees list
    // every account.
    m_findBox = new QLineEdit(m_surface);
    m_findBox->setObjectName("FindBox");
    m_findBox->setPlaceholderText("Find");
    m_findBox->setClearButtonEnabled(true);
    m_findBox->setToolTip("Show only the accounts whose name, URL or user name contains this text (Ctrl+F)");
    m_findBox->setAccessibleName("Find");
    m_findBox->setAccessibleDescription(m_findBox->toolTip());
    m_findBox->installEventFilter(this);
    connect(m_findBox, &QLineEdit::textChanged, this, &CExplorerBar::OnFindTextChanged);
    layout->addWidget(m_findBox);

    m_tabs = new QTabWidget(m_surface);
    m_tabs->setObjectName("ExplorerTabs");
    m_tabs->setAccessibleName("Account lists");
    m_tabs->setProperty("controlId", ctl::kPaneTabs);
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setIconSize(QSize(16, 16));

    m_frequencyTree = new CAccountTree(ctl::kFrequencyTree);
    m_frequencyTree->setObjectName("FrequencyTree");
    m_frequencyTree->setAccessibleName("Frequency");
    m_frequencyTree->setAccessibleDescription("The accounts, most used first");
    m_frequencyPage = MakePage(m_frequencyTree);
    m_alphabetTree = new CAccountTree(ctl::kAlphabetTree);
    m_alphabetTree->setObjectName("AlphabetTree");
    m_alphabetTree->setAccessibleName("Alphabet");
    m_alphabetTree->setAccessibleDescription("The accounts by name");
    m_alphabetPage = MakePage(m_alphabetTree);
    for (CAccountTree* tree : {m_frequencyTree, m_alphabetTree}) {
        connect(tree, &CAccountTree::SelectionMoved, this, &CExplorerBar::OpenSelected);
        connect(
            tree, &CAccountTree::ItemMenuRequested, this,
            [this, tree](const QModelIndex& item, const QPoint& globalPos) { ShowItemMenu(*tree, item, globalPos); });
    }

    m_tabs->addTab(m_frequencyPage, QIcon(":/ledgerkeeper/icons/frequency.png"), "Frequency");
    m_tabs->addTab(m_alphabetPage, QIcon(":/ledgerkeeper/icons/alphabet.png"), "Alphabet");
    layout->addWidget(m_tabs);
    setWidget(m_surface);
    return true;
}

CAccountTree* CExplorerBar::Tree(ExplorerPort::Tree which) const
{
    return which == ExplorerPort::Tree::Frequency ? m_frequencyTree : m_alphabetTree;
}

CAccountTree* CExplorerBar::CurrentTree() const
{
    if (m_tabs == nullptr) {
        return nullptr;
    }
    return m_tabs->currentIndex() == 0 ? m_frequencyTree : m_alphabetTree;
}

void CExplorerBar::RebuildTree(ExplorerPort::Tree which, const TreeListing& listed)
{
    (which == ExplorerPort::Tree::Frequency ? m_listedFrequency : m_listedAlphabet) = listed;
    ShowFiltered(which);
    // The refresh's ordering passes go on after the fill.
    ClearUpperVectorRegisters();
}

void CExplorerBar::ShowFiltered(ExplorerPort::Tree which)
{
    CAccountTree* tree = Tree(which);
    if (tree == nullptr) {
        return;
    }
    const TreeListing& all = which == ExplorerPort::Tree::Frequency ? m_listedFrequency : m_listedAlphabet;
    SelectionGuard guard(m_ignoreSelection);
    tree->Fill(m_filter.Apply(all));
}

void CExplorerBar::OnFindTextChanged()
{
    m_filter = AccountFilter(ToU16(m_findBox->text()));
    if (Document() == nullptr) {
        // The items hold no records any more; the next fill applies the filter.
        return;
    }
    for (const ExplorerPort::Tree which : {ExplorerPort::Tree::Frequency, ExplorerPort::Tree::Alphabet}) {
        CAccountTree* tree = Tree(which);
        if (tree == nullptr) {
            continue;
        }
        // The account the tree shows as selected stays selected when it still
        // passes the filter; nothing is opened again.
        const AccountRecord* selected = CAccountTree::RecordOf(tree->SelectedItem());
        ShowFiltered(which);
        if (const QModelIndex item = tree->ItemOf(selected); item.isValid()) {
            SelectionGuard guard(m_ignoreSelection);
            tree->setCurrentIndex(item);
        }
    }
}

void CExplorerBar::FocusFind()
{
    if (m_findBox == nullptr) {
        return;
    }
    if (!isVisible()) {
        show();
    }
    m_findBox->setFocus(Qt::ShortcutFocusReason);
    m_findBox->selectAll();
}

bool CExplorerBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_findBox && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            m_findBox->clear();
            return true;
        }
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier && m_tabs != nullptr) {
            // Into the tree in front, on its first account (which opens it).
            CAccountTree* tree = m_tabs->currentIndex() == 0 ? m_frequencyTree : m_alphabetTree;
            tree->setFocus(Qt::OtherFocusReason);
            if (!tree->SelectedItem().isValid() && tree->AccountCount() > 0) {
                tree->setCurrentIndex(tree->AccountItem(0));
            }
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

CReaderDoc* CExplorerBar::Document() const
{
    return m_documents.Newest();
}

AccountRecord* CExplorerBar::LiveRecordOf(const QModelIndex& item) const
{
    AccountRecord* record = CAccountTree::RecordOf(item);
    CReaderDoc* document = Document();
    if (record == nullptr || document == nullptr || document->Accounts().IndexOf(record) < 0) {
        return nullptr;
    }
    // What the item's commands copy or offer is the whole account; one whose
    // file no longer holds it is acted on no more.
    return document->Store().ReadWhole(*record) ? record : nullptr;
}

void CExplorerBar::CopyFromItem(const QModelIndex& item, int copyCommand)
{
    const AccountRecord* record = LiveRecordOf(item);
    if (record == nullptr || m_clipboard == nullptr) {
        return;
    }
    // The fields as the form would show them: a slot beyond the ones in use is empty.
    CopyField(*m_clipboard, ShownBoxes(*record), copyCommand);
}

std::unique_ptr<QMenu> CExplorerBar::MakeItemMenu(const AccountRecord* account)
{
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName("AccountItemMenu");
    const auto add = [&menu](const char* text, int id) {
        QAction* action = menu->addAction(text);
        action->setData(id);
        return action;
    };
    // Only an account with a second version has anything to resolve; it heads
    // the menu, since the mark in the tree is what brought the user here.
    if (account != nullptr && account->InConflict) {
        add("Resolve &Conflicts...", cmd::kResolveConflicts);
        menu->addSeparator();
    }
    add("Copy &User Name", cmd::kCopyUserName);
    add("Copy &Password", cmd::kCopyPassword);
    add("Copy U&RL", cmd::kCopyUrl);
    add("Copy &Two-Factor Code", cmd::kCopyTwoFactorCode)->setEnabled(account != nullptr && HasTwoFactorCode(*account));
    // Lock stands beside the copies: a user who copied a password and steps
    // away finds it where the copy was. Without a protected store it is there,
    // disabled, as in the Tools menu.
    add("Loc&k\tCtrl+L", cmd::kLock)->setEnabled(m_router.Handles(cmd::kLock));
    menu->addSeparator();
    add("&Login", cmd::kAccountLogin);
    add("&Delete", cmd::kAccountDelete);
    return menu;
}

void CExplorerBar::ShowItemMenu(CAccountTree& tree, const QModelIndex& item, const QPoint& globalPos)
{
    if (LiveRecordOf(item) == nullptr) {
        return;
    }
    const std::unique_ptr<QMenu> menu = MakeItemMenu(LiveRecordOf(item));
    // The menu's own event loop may see the tree refilled: the row then
    // refers to nothing any more.
    const QPersistentModelIndex kept(item);
    const QAction* chosen = menu->exec(globalPos);
    if (chosen != nullptr) {
        RunItemCommand(tree, kept, chosen->data().toInt());
    }
}

void CExplorerBar::RunItemCommand(CAccountTree& tree, const QModelIndex& item, int id)
{
    if (LiveRecordOf(item) == nullptr) {
        return;
    }
    if (id == cmd::kCopyUserName || id == cmd::kCopyPassword || id == cmd::kCopyUrl) {
        CopyFromItem(item, id);
        return;
    }
    if (id == cmd::kCopyTwoFactorCode) {
        if (m_clipboard != nullptr) {
            CopyTwoFactorCode(*m_clipboard, *LiveRecordOf(item));
        }
        return;
    }
    if (id == cmd::kLock) {
        m_router.Route(id);
        return;
    }
    // Login, Delete and Resolve Conflicts act on the account in the form, as
    // the pane's buttons do: the item is opened first, exactly as a click on it
    // opens it.
    if (m_tabs != nullptr) {
        m_tabs->setCurrentIndex(&tree == m_frequencyTree ? 0 : 1);
    }
    // Opening it could refill the tree; the row then refers to nothing any more.
    const QPersistentModelIndex kept(item);
    if (tree.SelectedItem() != item) {
        tree.setCurrentIndex(item);
    }
    const AccountRecord* record = LiveRecordOf(kept);
    // A live record means a document.
    if (record == nullptr || Document()->m_pFormView == nullptr) {
        return;
    }
    m_router.RouteFrom(*this, id);
}

void CExplorerBar::ClearTree(CAccountTree& tree)
{
    SelectionGuard guard(m_ignoreSelection);
    tree.ClearTreeSelection();
}

void CExplorerBar::ClearSelection()
{
    if (m_frequencyTree == nullptr) {
        return;
    }
    ClearTree(*m_frequencyTree);
    ClearTree(*m_alphabetTree);
}

void CExplorerBar::OpenSelected()
{
    if (m_ignoreSelection > 0 || m_tabs == nullptr) {
        return;
    }
    CAccountTree* tree = CurrentTree();
    const QModelIndex item = tree->SelectedItem();
    if (!item.isValid()) {
        return;
    }
    CReaderDoc* document = Document();
    if (document == nullptr) {
        OnPaneNew();
        ClearTree(*tree);
        return;
    }
    // The root is told by its text, as the trees have always told it: an account
    // named "Account List" is therefore never opened from its item either.
    FormPort* form = document->m_pFormView;
    if (item.data(Qt::DisplayRole).toString() == AccountTreeModel::RootText()) {
        if (form != nullptr && ConfirmLeavingForm(*form)) {
            form->OnInitialUpdate();
        }
        return;
    }
    // Only a record of the document's list may be opened: an item can outlive its
    // record when another document filled the trees.
    AccountRecord* record = CAccountTree::RecordOf(item);
    if (record == nullptr || document->Accounts().IndexOf(record) < 0) {
        return;
    }
    if (form == nullptr || ConfirmLeavingForm(*form)) {
        document->OpenAccount(record);
    }
}

bool CExplorerBar::ConfirmLeavingForm(FormPort& form)
{
    if (form.ConfirmLeaving()) {
        return true;
    }
    // The form stays with what the user typed; no item stands for it now.
    ClearSelection();
    return false;
}

void CExplorerBar::OnLButtonDown()
{
    CReaderDoc* document = Document();
    if (document == nullptr || (document->m_pFormView != nullptr && !document->m_pFormView->ConfirmLeaving())) {
        return;
    }
    document->RefreshAccounts();
    if (document->m_pFormView != nullptr) {
        document->m_pFormView->OnInitialUpdate();
    }
    ClearTree(*m_alphabetTree);
    ClearTree(*m_frequencyTree);
}

void CExplorerBar::OnPaneNew()
{
    if (Document() == nullptr) {
        m_router.Route(cmd::kFileNew);
    }
}

std::span<const CommandEntry<CExplorerBar>> CExplorerBar::Commands()
{
    // With a document open, New goes on to the form, which empties itself.
    static constexpr CommandEntry<CExplorerBar> kTable[] = {
        {cmd::kAccountNew, [](CExplorerBar& pane) { pane.OnPaneNew(); },
         [](const CExplorerBar& pane) { return pane.Document() == nullptr; }},
    };
    return kTable;
}

bool CExplorerBar::Handles(int id) const
{
    return TableHandles(Commands(), *this, id);
}

bool CExplorerBar::OnCommand(int id)
{
    return Handles(id) && RunFromTable(Commands(), *this, id);
}

void CExplorerBar::SetDisplayStyle(int style)
{
    m_displayStyle = style;
    for (ToolPage* page : {m_alphabetPage, m_frequencyPage}) {
        if (page != nullptr) {
            ApplyBarFace(*page->ToolBar(), style);
        }
    }
    if (m_surface != nullptr) {
        ApplyBarFace(*m_surface, style);
    }
    ApplyBarFace(*this, style);
    update();
}

void CExplorerBar::RefillFrom(CReaderDoc& document)
{
    FillBothTrees(document.Accounts());
}

void CExplorerBar::ForgetRecords()
{
    m_listedFrequency = TreeListing();
    m_listedAlphabet = TreeListing();
    for (CAccountTree* tree : {m_frequencyTree, m_alphabetTree}) {
        if (tree == nullptr) {
            continue;
        }
        tree->ForgetRecords();
        // A highlighted item would promise an account that a click can no longer open.
        ClearTree(*tree);
    }
}

CExplorerBar::TreeViews CExplorerBar::NoteTreeViews() const
{
    TreeViews views;
    const std::array<CAccountTree*, 2> trees{m_frequencyTree, m_alphabetTree};
    for (std::size_t i = 0; i < trees.size(); ++i) {
        const CAccountTree* tree = trees[i];
        if (tree == nullptr) {
            continue;
        }
        const QModelIndex selected = tree->SelectedItem();
        if (const AccountRecord* record = LiveRecordOf(selected)) {
            views[i].selectedStem = record->FileStem.str();
        } else {
            views[i].rootSelected = selected.isValid() && selected == tree->Root();
        }
        views[i].scrolled = tree->verticalScrollBar()->value();
    }
    return views;
}

void CExplorerBar::RestoreTreeViews(const TreeViews& views)
{
    const std::array<CAccountTree*, 2> trees{m_frequencyTree, m_alphabetTree};
    for (std::size_t i = 0; i < trees.size(); ++i) {
        CAccountTree* tree = trees[i];
        if (tree == nullptr) {
            continue;
        }
        QModelIndex item;
        if (views[i].rootSelected) {
            item = tree->Root();
        } else if (views[i].selectedStem) {
            for (const QModelIndex& row : tree->AccountItems()) {
                const AccountRecord* record = LiveRecordOf(row);
                if (record != nullptr && record->FileStem.view() == *views[i].selectedStem) {
                    item = row;
                    break;
                }
            }
        }
        if (item.isValid()) {
            SelectionGuard guard(m_ignoreSelection);
            tree->setCurrentIndex(item);
        }
        tree->verticalScrollBar()->setValue(views[i].scrolled);
    }
}

void CExplorerBar::BeforeReadingAccounts()
{
    emit ReadingAccounts();
    // The folder's follower hashed names with the toolkit; the refresh's loops follow.
    ClearUpperVectorRegisters();
}

void CExplorerBar::ListedAccountFiles(const std::vector<std::string>& names)
{
    emit ListedFiles(names);
    ClearUpperVectorRegisters();
}

} // namespace lk
