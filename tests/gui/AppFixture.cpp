/*
 * Builds the program under test on a temporary folder of its own. The constructor points the
 * settings there. WriteAccount writes account files through a separate document's store, and
 * StartApp creates the program with the scripted desktop and an update check that counts its
 * calls. Accessors reach the main frame, the active child and the form's controls, which are found
 * by object names holding their numeric ids. Settle pumps queued events after starting, ending,
 * restarting and closing windows, so deferred deletes land before the checks run. Form, Document
 * and the control lookups need an open account window.
 */
#include "AppFixture.h"

#include "core/cache/AccountIndexFile.h"
#include "core/document/CReaderDoc.h"
#include "core/platform/UserName.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/CommandRouter.h"
#include "gui/toolkit/QtText.h"

#include <QApplication>
#include <QMdiArea>
#include <QSettings>
#include <chrono>
#include <filesystem>

namespace lk::test {

// Copies the fixture field by field and puts each of the three values, with its label, under its
// own slot index.
AccountRecord MakeRecord(const AccountFixture& account)
{
    AccountRecord record;
    record.AccountName = account.name;
    record.Url = account.url;
    record.SlotCount = account.slotCount;
    record.Slots[kPasswordSlot].Value = account.password;
    record.Slots[kPasswordSlot].Label = account.passwordLabel;
    record.Slots[kUserNameSlot].Value = account.userName;
    record.Slots[kUserNameSlot].Label = account.userNameLabel;
    record.Slots[kAccountIdSlot].Value = account.accountId;
    record.Slots[kAccountIdSlot].Label = account.accountIdLabel;
    record.UseCount = account.useCount;
    record.Comment = account.comment;
    record.Kind = account.kind;
    return record;
}

AppFixture::AppFixture()
{
    // The program's settings and the update check's stay inside the test's folder.
    const QString settings = QString::fromStdString((temp.path() / "settings").string());
    // Native and INI settings both go under the same folder. XDG_CONFIG_HOME is set so lookups
    // keyed on that variable also stay inside it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
    qputenv("XDG_CONFIG_HOME", settings.toUtf8());
}

AppFixture::~AppFixture()
{
    // The program is destroyed first, then Settle runs the deletions it deferred, so its widgets
    // go before the fixture's other members.
    app.reset();
    Settle();
}

void AppFixture::WriteAccount(const AccountFixture& account)
{
    // A document of its own writes the file, exactly as the program's store does.
    CReaderDoc writer(DocumentContext{folders, CurrentUserName(), &desktop, nullptr});
    AccountRecord record = MakeRecord(account);
    // ASSERT_TRUE in a void helper only returns from the helper; the calling test goes on, marked
    // as failed.
    ASSERT_TRUE(writer.Store().SaveAccount(record));
}

void AppFixture::StartApp()
{
    AppOptions options;
    options.desktop = &desktop;
    options.folders = folders;
    // The lambda captures this, so updateCheckAnswer is read at the time of the check; a test may
    // change it before starting.
    options.updateCheck = [this](DesktopPort&) {
        ++updateChecks;
        return updateCheckAnswer;
    };
    app = std::make_unique<CReaderApp>(std::move(options));
    // A false InitInstance fails the test before Settle runs.
    ASSERT_TRUE(app->InitInstance());
    Settle();
}

void AppFixture::RestartFromAccountIndex()
{
    app.reset();
    Settle();
    // The index file is removed so the keeper document builds it anew. Its clock returns now plus
    // one hour.
    std::filesystem::remove(AccountIndexFile(LoadCacheFolder(), folders.data).Path());
    CReaderDoc keeper(DocumentContext{folders, CurrentUserName(), &desktop, nullptr, LoadCacheFolder(),
                                      [] { return std::chrono::system_clock::now() + std::chrono::hours(1); }});
    keeper.RefreshAccounts();
    StartApp();
}

void AppFixture::Settle()
{
    // Three rounds, because handling one event may post more. DeferredDelete events are sent
    // explicitly, because processEvents alone does not carry them out.
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

CMainFrame& AppFixture::Frame() const
{
    return *app->MainFrame();
}

CExplorerBar& AppFixture::Pane() const
{
    return *Frame().ExplorerBar();
}

CChildFrame* AppFixture::ActiveChild() const
{
    return Frame().ActiveChild();
}

CReaderView& AppFixture::Form() const
{
    // ActiveChild is dereferenced without a check, so this and Document need an open child window.
    return ActiveChild()->View();
}

CReaderDoc& AppFixture::Document() const
{
    return ActiveChild()->Document();
}

QLineEdit* AppFixture::Box(int id) const
{
    // The form names each control with its decimal id, for example QString::number(ctl::kUrlBox).
    return Form().findChild<QLineEdit*>(QString::number(id));
}

QPlainTextEdit* AppFixture::CommentBox() const
{
    return Form().findChild<QPlainTextEdit*>(QString::number(ctl::kCommentBox));
}

QLabel* AppFixture::Label(int id) const
{
    return Form().findChild<QLabel*>(QString::number(id));
}

QPushButton* AppFixture::Button(int id) const
{
    return Form().findChild<QPushButton*>(QString::number(id));
}

bool AppFixture::Command(int id) const
{
    // Route's result says whether the command was handled.
    return Frame().Router().Route(id);
}

std::vector<std::u16string> AppFixture::ItemNames(const CAccountTree& tree)
{
    std::vector<std::u16string> names;
    for (const QModelIndex& item : tree.AccountItems()) {
        names.push_back(ToU16(item.data().toString()));
    }
    return names;
}

QModelIndex AppFixture::ItemNamed(const CAccountTree& tree, std::u16string_view name)
{
    for (const QModelIndex& item : tree.AccountItems()) {
        if (item.data().toString() == ToQString(name)) {
            return item;
        }
    }
    // An invalid default index means no item reads `name`.
    return {};
}

void AppFixture::SelectInTab(int tab, std::u16string_view name)
{
    Pane().Tabs()->setCurrentIndex(tab);
    CAccountTree* tree = tab == 0 ? Pane().FrequencyTree() : Pane().AlphabetTree();
    // Tab 0 holds the frequency tree and any other tab the alphabet tree. The name "Account List"
    // selects the tree's root instead of an item.
    const QModelIndex item = name == u"Account List" ? tree->Root() : ItemNamed(*tree, name);
    ASSERT_TRUE(item.isValid()) << "no item " << ToQString(name).toStdString();
    tree->setCurrentIndex(item);
}

void AppFixture::CloseAllAccountWindows()
{
    // Each subwindow goes through its own close handling, which includes the save question tested
    // in AccountFormTest.
    Frame().MdiArea()->closeAllSubWindows();
    Settle();
}

} // namespace lk::test
