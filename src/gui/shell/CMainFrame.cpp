#include "gui/shell/CMainFrame.h"

#include "core/document/CReaderDoc.h"
#include "gui/editor/CReaderView.h"
#include "gui/editor/PasswordGeneratorDialog.h"
#include "gui/explorer/CAccountTree.h"
#include "gui/explorer/CExplorerBar.h"
#include "gui/shell/CChildFrame.h"
#include "gui/shell/CReaderApp.h"
#include "gui/shell/HelpManual.h"
#include "gui/shell/KeptViewRefresh.h"
#include "gui/shell/LockedPanel.h"
#include "gui/shell/MenuResources.h"
#include "gui/shell/QtUpdateSettings.h"
#include "gui/shell/WindowLock.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/CommandTable.h"
#include "gui/toolkit/DisplayStyle.h"
#include "gui/toolkit/ElidedStatusBar.h"
#include "gui/toolkit/FieldCopy.h"
#include "gui/toolkit/QtText.h"
#include "gui/toolkit/ToolPage.h"
#include "gui/toolkit/TwoFactorCopy.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <algorithm>

namespace lk {

namespace {

const QString kFrameTitle = "LedgerKeeper";

// Where the window's size, place and dock layout are kept between starts.
constexpr const char* kGeometryKey = "MainFrame/Geometry";
constexpr const char* kStateKey = "MainFrame/State";

// The smallest first window, the size the program has always opened at.
constexpr QSize kLeastFirstSize(620, 440);
// The explorer pane's width beside the form at the first start.
constexpr int kPaneWidth = 190;

// The banner picture: as wide as the window lets it be, cut on the right.
class BannerPicture final : public QWidget
{
public:
    BannerPicture(QPixmap picture, QWidget* parent) : QWidget(parent), m_picture(std::move(picture))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return m_picture.deviceIndependentSize().toSize(); }
    QSize minimumSizeHint() const override { return QSize(1, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Wider than the picture, its last column runs on to the window's edge.
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_picture);
        const QSize picture = m_picture.deviceIndependentSize().toSize();
        if (width() > picture.width() && !m_picture.isNull()) {
            const QRect lastColumn(m_picture.width() - 1, 0, 1, m_picture.height());
            painter.drawPixmap(QRect(picture.width(), 0, width() - picture.width(), picture.height()), m_picture,
                               lastColumn);
        }
    }

private:
    QPixmap m_picture;
};

QString Before(std::string_view prompt, bool before)
{
    const QString text = QString::fromUtf8(prompt.data(), static_cast<qsizetype>(prompt.size()));
    const qsizetype feed = text.indexOf('\n');
    if (feed < 0) {
        return before ? text : QString();
    }
    return before ? text.left(feed) : text.mid(feed + 1);
}

} // namespace

CMainFrame::CMainFrame(CReaderApp& app) : m_app(app), m_frameStyle(kStyleLight)
{
    setObjectName("MainFrame");
    m_router.SetChain([this] {
        // A locked window offers its commands through the lock alone: no form,
        // document or account window is asked while its records are gone.
        WindowLock* lock = m_app.Lock();
        if (lock != nullptr && lock->IsLocked()) {
            return std::vector<CommandTarget*>{lock};
        }
        std::vector<CommandTarget*> chain;
        if (CChildFrame* child = ActiveChild()) {
            chain = {&child->View(), &child->DocumentTarget(), child};
        }
        chain.push_back(this);
        chain.push_back(&m_app);
        if (lock != nullptr) {
            chain.push_back(lock);
        }
        return chain;
    });
    // The accelerators' enabled state is brought up to date just before a key
    // is matched against them, since what a command's route handles can change
    // without any command (a document made, the lock's key file appearing).
    qApp->installEventFilter(this);
}

CMainFrame::~CMainFrame()
{
    qApp->removeEventFilter(this);
    // The account windows close first, each with its document, while the pane
    // they refer to still exists.
    if (m_mdiArea != nullptr) {
        for (QMdiSubWindow* window : m_mdiArea->subWindowList()) {
            delete window;
        }
    }
}

bool CMainFrame::LoadFrame()
{
    resize(kLeastFirstSize);
    setWindowTitle(kFrameTitle);
    return OnCreate() == 0;
}

int CMainFrame::OnCreate()
{
    if (!m_app.RunUpdateCheck()) {
        return -1;
    }
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName("MenuBar");
    BuildMenus();
    ShowMenu(kMainFrameMenu);
    BuildAccelerators();
    InitStatusBar();

    m_wndExplorer = new CExplorerBar(m_router, m_documents, this);
    if (!m_wndExplorer->OnCreate()) {
        return -1;
    }
    // A closed account window's trees show the accounts of the newest window left.
    m_documents.OnRemoved([this] {
        if (CReaderDoc* newest = m_documents.Newest()) {
            m_wndExplorer->RefillFrom(*newest);
        } else {
            m_wndExplorer->ForgetRecords();
        }
    });
    m_wndExplorer->SetClipboard(&m_clipboard);
    connect(&m_clipboard, &SecretClipboard::StatusMessage, this, &CMainFrame::ShowStatus);
    // The pane's bar style asks for tooltips and fly-by prompts: hovering a
    // button of its toolbars shows the command's prompt in the status bar.
    for (ToolPage* page : {m_wndExplorer->FrequencyPage(), m_wndExplorer->AlphabetPage()}) {
        for (QAction* button : page->ToolBar()->actions()) {
            button->setStatusTip(Before(CommandPrompt(CommandRouter::IdOf(button)), true));
        }
    }
    m_wndExplorer->setAllowedAreas(Qt::AllDockWidgetAreas);
    m_wndExplorer->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                               QDockWidget::DockWidgetFloatable);
    CreateBanner();
    addDockWidget(Qt::LeftDockWidgetArea, m_wndExplorer);
    resizeDocks({m_wndExplorer}, {kPaneWidth}, Qt::Horizontal);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName("AccountWindows");
    m_mdiArea->setAccessibleName("Account windows");
    m_mdiArea->setViewMode(QMdiArea::TabbedView);
    m_mdiArea->setDocumentMode(true);
    m_mdiArea->setTabsClosable(true);
    m_mdiArea->setTabsMovable(true);
    m_mdiArea->setBackground(QColor("#c9d3dd"));
    m_lockedPanel = new LockedPanel(this);
    connect(m_lockedPanel, &LockedPanel::UnlockRequested, this, [this] { m_router.Route(cmd::kUnlock); });
    m_centre = new QStackedWidget(this);
    m_centre->setObjectName("Centre");
    m_centre->addWidget(m_mdiArea);
    m_centre->addWidget(m_lockedPanel);
    setCentralWidget(m_centre);
    if (auto* tabs = m_mdiArea->findChild<QTabBar*>()) {
        tabs->setExpanding(false);
        // A long account name is shortened so that its tab, close button
        // included, stays in view.
        tabs->setElideMode(Qt::ElideRight);
        tabs->setUsesScrollButtons(false);
        tabs->setAccessibleName("Account windows");
    }
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnActiveChildChanged);

    if (m_frameStyle == kStyleTinted) {
        OnStyle8002();
    } else {
        OnStyle8001();
    }
    return 0;
}

QSize CMainFrame::FittingSize() const
{
    CChildFrame* child = ActiveChild();
    if (child == nullptr) {
        return kLeastFirstSize;
    }
    // The account form's surface has the fixed size of its template at the
    // font in use; around it come the tab bar of the account windows, the
    // frame of their area, the pane with its separator, the menu and banner
    // strip and the status bar.
    const QSize form = child->View().widget()->size();
    int tabBar = 0;
    if (const auto* tabs = m_mdiArea->findChild<QTabBar*>()) {
        tabBar = tabs->sizeHint().height();
    }
    const int frame = 2 * m_mdiArea->frameWidth();
    const int pane = std::max(kPaneWidth, m_wndExplorer->minimumSizeHint().width());
    const int separator = style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
    const int top = menuWidget() != nullptr ? menuWidget()->sizeHint().height() : 0;
    const int bottom = statusBar()->isVisible() ? statusBar()->sizeHint().height() : 0;
    const QSize fitting(pane + separator + frame + form.width(), top + tabBar + frame + form.height() + bottom);
    return fitting.expandedTo(kLeastFirstSize);
}

QSize CMainFrame::LargestSize() const
{
    const QScreen* shownOn = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (shownOn == nullptr) {
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // Before the first show the frame's size is not known yet; the usual title
    // bar and borders stand in for it.
    QSize frame = frameGeometry().size() - geometry().size();
    if (!isVisible() || frame.isEmpty()) {
        const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
        const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
        frame = frame.expandedTo(QSize(2 * border, title + 2 * border));
    }
    return (shownOn->availableGeometry().size() - frame).expandedTo(QSize(1, 1));
}

void CMainFrame::GrowToFitForm()
{
    CChildFrame* child = ActiveChild();
    if (child == nullptr) {
        return;
    }
    const QSize missing = child->View().MissingRoom();
    if (missing.width() > 0 || missing.height() > 0) {
        resize((size() + missing).boundedTo(LargestSize()));
    }
}

bool CMainFrame::RestoreLayout()
{
    QSettings settings(QtUpdateSettings::kOrganisation, QtUpdateSettings::kApplication);
    const QByteArray geometry = settings.value(kGeometryKey).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        return false;
    }
    restoreState(settings.value(kStateKey).toByteArray());
    return true;
}

void CMainFrame::SaveLayout() const
{
    QSettings settings(QtUpdateSettings::kOrganisation, QtUpdateSettings::kApplication);
    settings.setValue(kGeometryKey, saveGeometry());
    settings.setValue(kStateKey, saveState());
}

void CMainFrame::ShowFirstTime()
{
    if (RestoreLayout()) {
        show();
        return;
    }
    // On a small screen (or a large scale factor) the window takes what the
    // screen has, and the form scrolls.
    resize(FittingSize().boundedTo(LargestSize()));
    show();
    // What the estimate missed (a style's extra margins) shows once the window
    // is laid out; the window then grows by just that.
    QTimer::singleShot(0, this, &CMainFrame::GrowToFitForm);
}

bool CMainFrame::ConfirmLeavingForms()
{
    for (CChildFrame* child : Children()) {
        if (!child->View().IsEdited()) {
            continue;
        }
        ActivateChild(child);
        if (!child->View().ConfirmLeaving()) {
            return false;
        }
    }
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!ConfirmLeavingForms()) {
        event->ignore();
        return;
    }
    SaveLayout();
    QMainWindow::closeEvent(event);
}

void CMainFrame::BuildMenus()
{
    for (int resource : {kMainFrameMenu, kAccountWindowMenu}) {
        QList<QMenu*>& menus = m_menus[resource];
        for (const MenuPopup& popup : MenuResource(resource)) {
            auto* menu =
                new QMenu(QString::fromUtf8(popup.text.data(), static_cast<qsizetype>(popup.text.size())), this);
            menu->setToolTipsVisible(false);
            for (const MenuItem& item : popup.items) {
                if (item.id == 0) {
                    menu->addSeparator();
                    continue;
                }
                auto* action =
                    menu->addAction(QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size())));
                const std::string_view prompt = CommandPrompt(item.id);
                action->setStatusTip(Before(prompt, true));
                action->setToolTip(Before(prompt, false));
                m_router.Bind(action, item.id);
                if (item.id == cmd::kViewStatusBar) {
                    action->setCheckable(true);
                    action->setChecked(true);
                }
            }
            // What a command's route handles can change at any time; the items
            // show it when the menu opens.
            connect(menu, &QMenu::aboutToShow, this, [this] { m_router.UpdateActions(); });
            menus << menu;
        }
    }
}

void CMainFrame::BuildAccelerators()
{
    for (const Accelerator& accelerator : MainAccelerators()) {
        auto* action = new QAction(this);
        action->setObjectName("Accelerator");
        action->setShortcut(
            QKeySequence(QString::fromUtf8(accelerator.keys.data(), static_cast<qsizetype>(accelerator.keys.size()))));
        action->setShortcutContext(Qt::WindowShortcut);
        m_router.Bind(action, accelerator.id);
        addAction(action);
        m_accelerators << action;
    }
    // The account window's own key, as on every multiple-document frame; not in
    // the accelerator table, which is the program's.
    auto* closeWindow = new QAction(this);
    closeWindow->setObjectName("CloseAccountWindow");
    closeWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    closeWindow->setShortcutContext(Qt::WindowShortcut);
    connect(closeWindow, &QAction::triggered, this, [this] {
        if (CChildFrame* child = ActiveChild()) {
            child->close();
        }
    });
    addAction(closeWindow);
}

QList<QMenu*> CMainFrame::Menus(int resourceId) const
{
    const auto found = m_menus.find(resourceId);
    return found == m_menus.end() ? QList<QMenu*>() : found->second;
}

void CMainFrame::ShowMenu(int resourceId)
{
    if (m_shownMenu == resourceId) {
        return;
    }
    m_shownMenu = resourceId;
    QMenuBar* bar = m_menuBar;
    bar->clear();
    for (QMenu* menu : Menus(resourceId)) {
        bar->addMenu(menu);
    }
}

void CMainFrame::InitStatusBar()
{
    // A message longer than the room left of the indicators ends in "..."
    // and shows whole as the bar's tooltip.
    auto* bar = new ElidedStatusBar(this);
    setStatusBar(bar);
    bar->setObjectName("StatusBar");
    const std::pair<const char*, const char*> indicators[] = {
        {"CAP", "Caps Lock"}, {"NUM", "Num Lock"}, {"SCRL", "Scroll Lock"}};
    for (const auto& [indicator, key] : indicators) {
        auto* pane = new QLabel(indicator, bar);
        pane->setObjectName(QString("Indicator") + indicator);
        pane->setAccessibleName(key);
        pane->setAccessibleDescription(QString("Bright while %1 is on").arg(key));
        pane->setAlignment(Qt::AlignCenter);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance("SCRL") + 14);
        pane->setFrameShape(QFrame::StyledPanel);
        pane->setFrameShadow(QFrame::Sunken);
        // Dimmed while its lock is off, or while the lock keys can't be read.
        pane->setEnabled(false);
        bar->addPermanentWidget(pane);
    }
    bar->showMessage("Ready");
    m_statusTimeout.setObjectName("StatusTimeout");
    m_statusTimeout.setSingleShot(true);
    m_statusTimeout.setInterval(kStatusMilliseconds);
    connect(&m_statusTimeout, &QTimer::timeout, this, [bar] { bar->showMessage("Ready"); });
    // The indicators follow the keys as the frame's idle time did: a lock key
    // pressed in another program shows here too.
    auto* poll = new QTimer(this);
    poll->setObjectName("IndicatorPoll");
    connect(poll, &QTimer::timeout, this, &CMainFrame::UpdateIndicators);
    poll->start(250);
    UpdateIndicators();
}

void CMainFrame::SetLockKeyReader(LockKeyReader reader)
{
    m_lockKeys = std::move(reader);
    UpdateIndicators();
}

void CMainFrame::UpdateIndicators()
{
    const std::optional<LockKeyState> keys = m_lockKeys ? m_lockKeys() : std::nullopt;
    const std::pair<const char*, bool> indicators[] = {{"IndicatorCAP", keys && keys->caps},
                                                       {"IndicatorNUM", keys && keys->num},
                                                       {"IndicatorSCRL", keys && keys->scroll}};
    for (const auto& [name, on] : indicators) {
        if (auto* pane = statusBar()->findChild<QLabel*>(name)) {
            pane->setEnabled(on);
        }
    }
}

void CMainFrame::CreateBanner()
{
    // The menu bar and the banner below it share the top strip, which spans
    // the whole width above the docked pane.
    auto* top = new QWidget(this);
    top->setObjectName("TopStrip");
    auto* layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_menuBar);
    m_wndBanner = new BannerPicture(QPixmap(":/ledgerkeeper/banner.png"), top);
    m_wndBanner->setObjectName("Banner");
    m_wndBanner->setAccessibleName("LedgerKeeper");
    layout->addWidget(m_wndBanner);
    setMenuWidget(top);
}

CChildFrame* CMainFrame::ActiveChild() const
{
    if (m_mdiArea == nullptr) {
        return nullptr;
    }
    // The window in front stays so while a message box or another program has
    // the focus: the one activated last.
    QMdiSubWindow* current = m_mdiArea->currentSubWindow();
    if (current == nullptr) {
        const QList<QMdiSubWindow*> history = m_mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
        current = history.isEmpty() ? nullptr : history.last();
    }
    return qobject_cast<CChildFrame*>(current);
}

QList<CChildFrame*> CMainFrame::Children() const
{
    QList<CChildFrame*> children;
    if (m_mdiArea != nullptr) {
        for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
            if (auto* child = qobject_cast<CChildFrame*>(window)) {
                children << child;
            }
        }
    }
    return children;
}

void CMainFrame::AddChild(CChildFrame* child)
{
    m_mdiArea->addSubWindow(child);
    connect(child, &CChildFrame::TitleChanged, this, &CMainFrame::ScheduleTitleUpdate);
    // After the event that led to the save has run its course (another account
    // opened, the form emptied), the lists are read again keeping the view.
    connect(
        &child->View(), &CReaderView::SavedOnLeaving, this, [this] { RefreshKeepingView(*this); },
        Qt::QueuedConnection);
    connect(child, &QObject::destroyed, this, &CMainFrame::OnActiveChildChanged, Qt::QueuedConnection);
    child->showMaximized();
}

void CMainFrame::ActivateChild(CChildFrame* child)
{
    m_mdiArea->setActiveSubWindow(child);
    OnActiveChildChanged();
}

void CMainFrame::NameTabCloseButtons() const
{
    // The tabs' close buttons carry no text; a screen reader needs their purpose.
    auto* tabs = m_mdiArea->findChild<QTabBar*>();
    if (tabs == nullptr) {
        return;
    }
    for (int tab = 0; tab < tabs->count(); ++tab) {
        for (const QTabBar::ButtonPosition side : {QTabBar::LeftSide, QTabBar::RightSide}) {
            if (QWidget* button = tabs->tabButton(tab, side)) {
                button->setAccessibleName(QString("Close %1").arg(tabs->tabText(tab)));
            }
        }
    }
}

void CMainFrame::OnActiveChildChanged()
{
    NameTabCloseButtons();
    ShowMenu(ActiveChild() != nullptr ? kAccountWindowMenu : kMainFrameMenu);
    m_router.UpdateActions();
    ScheduleTitleUpdate();
}

void CMainFrame::ScheduleTitleUpdate()
{
    // The title follows the active account window at idle time: later, once per burst.
    if (m_titleUpdatePending) {
        return;
    }
    m_titleUpdatePending = true;
    QTimer::singleShot(0, this, [this] {
        m_titleUpdatePending = false;
        UpdateFrameTitle();
    });
}

void CMainFrame::UpdateFrameTitle()
{
    NameTabCloseButtons();
    CChildFrame* child = ActiveChild();
    setWindowTitle(child == nullptr ? kFrameTitle : kFrameTitle + " - " + ToQString(child->Document().GetTitle()));
}

void CMainFrame::ShowStatus(const QString& text)
{
    statusBar()->showMessage(text.isEmpty() ? QString("Ready") : text);
    if (text.isEmpty()) {
        m_statusTimeout.stop();
    } else {
        m_statusTimeout.start();
    }
}

void CMainFrame::ShowLocked(bool locked)
{
    m_lockedPanel->ShowStore(QString::fromStdString(m_app.GetFolders().data.string()));
    m_centre->setCurrentWidget(locked ? static_cast<QWidget*>(m_lockedPanel) : m_mdiArea);
    // The Find box and the trees stay in view, empty, but take no input: a
    // press on the pane would otherwise reload the store.
    if (QWidget* paneContents = m_wndExplorer->widget()) {
        paneContents->setEnabled(!locked);
    }
    if (locked) {
        m_lockedPanel->UnlockButton()->setFocus(Qt::OtherFocusReason);
    }
}

bool CMainFrame::IsAccelerator(const QKeyEvent& key) const
{
    const QKeySequence pressed(key.keyCombination());
    return std::any_of(m_accelerators.begin(), m_accelerators.end(), [&pressed](const QAction* accelerator) {
        return accelerator->shortcut().matches(pressed) == QKeySequence::ExactMatch;
    });
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* target = qobject_cast<QWidget*>(watched);
        if (target != nullptr && target->window() == this && IsAccelerator(*static_cast<QKeyEvent*>(event))) {
            m_router.UpdateActions();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        // A prompt replaces a passing message, and "Ready" follows it.
        m_statusTimeout.stop();
        statusBar()->showMessage(tip.isEmpty() ? QString("Ready") : tip);
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::OnToggleExplorer()
{
    m_wndExplorer->setVisible(!m_wndExplorer->isVisible());
}

void CMainFrame::OnViewStatusBar()
{
    const bool show = !statusBar()->isVisible();
    statusBar()->setVisible(show);
    for (const auto& [resource, menus] : m_menus) {
        for (QMenu* menu : menus) {
            for (QAction* action : menu->actions()) {
                if (CommandRouter::IdOf(action) == cmd::kViewStatusBar) {
                    action->setChecked(show);
                }
            }
        }
    }
}

void CMainFrame::OnNextPane()
{
    // Two panes take the keyboard: the explorer's tree in front and the form of
    // the active account window. Next and previous both lead to the other one.
    CChildFrame* child = ActiveChild();
    QWidget* tree = m_wndExplorer->CurrentTree();
    const QWidget* focus = QApplication::focusWidget();
    const bool inPane = focus != nullptr && m_wndExplorer->isAncestorOf(focus);
    if (child != nullptr && (inPane || tree == nullptr || !tree->isVisible())) {
        child->View().FocusForm();
        return;
    }
    if (tree != nullptr && tree->isVisible()) {
        tree->setFocus(Qt::OtherFocusReason);
    }
}

void CMainFrame::OnCopyField(int copyCommand)
{
    CChildFrame* child = ActiveChild();
    if (child == nullptr) {
        return;
    }
    // What the form's boxes hold: the account as shown, with what was typed since.
    CopyField(m_clipboard, child->View().ReadBoxes(), copyCommand);
}

void CMainFrame::OnCopyTwoFactorCode()
{
    CChildFrame* child = ActiveChild();
    const AccountRecord* account = child != nullptr ? child->View().ShownRecordInList() : nullptr;
    if (account != nullptr) {
        CopyTwoFactorCode(m_clipboard, *account);
    }
}

void CMainFrame::OnGeneratePassword()
{
    // Without an account window there is no password box to take the password:
    // the dialog shows it to be copied from.
    PasswordGeneratorDialog dialog(false, this);
    dialog.exec();
}

void CMainFrame::OnHelp()
{
    OpenManual(m_app.Desktop(), m_app.GetFolders());
}

void CMainFrame::OnStyle8002()
{
    ApplyApplicationStyle(kStyleTinted);
    m_wndExplorer->SetDisplayStyle(kStyleTinted);
}

void CMainFrame::OnStyle8001()
{
    m_wndExplorer->SetDisplayStyle(kStyleLight);
    ApplyApplicationStyle(kStyleLight);
    update();
}

bool CMainFrame::CanCopyField(int id) const
{
    // The copies need an account window whose form holds something to copy.
    const CChildFrame* child = ActiveChild();
    return child != nullptr && !CopiedField(child->View().ReadBoxes(), id).empty();
}

bool CMainFrame::CanCopyTwoFactorCode() const
{
    // The secret is no box of the form: it is the shown account's, as saved.
    const CChildFrame* child = ActiveChild();
    const AccountRecord* account = child != nullptr ? child->View().ShownRecordInList() : nullptr;
    return account != nullptr && HasTwoFactorCode(*account);
}

std::span<const CommandEntry<CMainFrame>> CMainFrame::Commands()
{
    static constexpr CommandEntry<CMainFrame> kTable[] = {
        // Paste is always available; without an account window it does nothing.
        {cmd::kEditPaste, [](CMainFrame&) {}},
        {cmd::kStyle8002, [](CMainFrame& frame) { frame.OnStyle8002(); }},
        {cmd::kStyle8001, [](CMainFrame& frame) { frame.OnStyle8001(); }},
        {cmd::kToggleExplorer, [](CMainFrame& frame) { frame.OnToggleExplorer(); }},
        {cmd::kHelpIndex, [](CMainFrame& frame) { frame.OnHelp(); }},
        {cmd::kHelpFinder, [](CMainFrame& frame) { frame.OnHelp(); }},
        {cmd::kDefaultHelp, [](CMainFrame& frame) { frame.OnHelp(); }},
        {cmd::kContextHelp, [](CMainFrame&) { QWhatsThis::enterWhatsThisMode(); }},
        {cmd::kViewStatusBar, [](CMainFrame& frame) { frame.OnViewStatusBar(); }},
        {cmd::kAppExit, [](CMainFrame& frame) { frame.close(); }},
        {cmd::kNextPane, [](CMainFrame& frame) { frame.OnNextPane(); }},
        {cmd::kPrevPane, [](CMainFrame& frame) { frame.OnNextPane(); }},
        {cmd::kFind, [](CMainFrame& frame) { frame.m_wndExplorer->FocusFind(); }},
        {cmd::kCopyUserName, [](CMainFrame& frame) { frame.OnCopyField(cmd::kCopyUserName); },
         [](const CMainFrame& frame) { return frame.CanCopyField(cmd::kCopyUserName); }},
        {cmd::kCopyPassword, [](CMainFrame& frame) { frame.OnCopyField(cmd::kCopyPassword); },
         [](const CMainFrame& frame) { return frame.CanCopyField(cmd::kCopyPassword); }},
        {cmd::kCopyUrl, [](CMainFrame& frame) { frame.OnCopyField(cmd::kCopyUrl); },
         [](const CMainFrame& frame) { return frame.CanCopyField(cmd::kCopyUrl); }},
        {cmd::kCopyTwoFactorCode, [](CMainFrame& frame) { frame.OnCopyTwoFactorCode(); },
         [](const CMainFrame& frame) { return frame.CanCopyTwoFactorCode(); }},
        {cmd::kGeneratePassword, [](CMainFrame& frame) { frame.OnGeneratePassword(); }},
    };
    return kTable;
}

bool CMainFrame::Handles(int id) const
{
    return TableHandles(Commands(), *this, id);
}

bool CMainFrame::OnCommand(int id)
{
    return RunFromTable(Commands(), *this, id);
}

} // namespace lk
