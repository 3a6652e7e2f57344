// Tools > Protect with Master Password..., Change Master Password... and
// Remove Protection... through their dialogs: what each asks, what it tells,
// what it leaves in the data folder and in the open documents, and when each
// is available.
#include "ProtectedAppFixture.h"
#include "core/document/CReaderDoc.h"
#include "core/document/StoreProtection.h"
#include "core/ports/Captions.h"
#include "core/protect/ProtectedAccountFile.h"
#include "core/protect/ProtectionKeyFile.h"
#include "gui/shell/MasterPasswordDialog.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/CommandRouter.h"
#include "gui/toolkit/KeyDerivationNotice.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTimer>
#include <chrono>
#include <future>

namespace lk::test {
namespace {

// What one showing of the dialog is answered: the entries it has are filled,
// then OK (or Cancel).
struct Typing
{
    // Each string goes into its entry only if the dialog has that entry. So Protect ignores
    // `current`, and Remove ignores `fresh` and `repeated`.
    std::string current;
    std::string fresh;
    std::string repeated;
    // False makes the answerer press Cancel after filling the entries.
    bool ok = true;
};

// Starts the app with the cheapest key derivation. A repeating timer answers every master password
// dialog from `typing` and records each dialog's title and strength line.
class ProtectionDialogsTest : public ProtectedAppFixture
{
protected:
    ProtectionDialogsTest()
    {
        // The least cost keeps each protect, change and unlock quick. Start reads `configure` when
        // it builds the app options.
        configure = [](AppOptions& options) { options.keyDerivationCost = [] { return KeyDerivationCost::Least(); }; };
        // Every master password dialog that opens is answered from `typing`;
        // one more than scripted is cancelled.
        m_answerer.setInterval(0);
        // A zero-interval timer fires on each pass of whatever event loop is running, including a
        // dialog's own exec() loop. So each dialog is answered soon after it opens. The timer is a
        // member, so it stops when the fixture is destroyed.
        QObject::connect(&m_answerer, &QTimer::timeout, [this] { AnswerOpenDialog(); });
        m_answerer.start();
    }

    void AnswerOpenDialog()
    {
        auto* dialog = qobject_cast<MasterPasswordDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        // The title is recorded even when the dialog is then cancelled, so `titles` counts every
        // showing.
        titles.push_back(dialog->windowTitle());
        if (typing.empty()) {
            dialog->reject();
            return;
        }
        // Copied before popping, because pop_front destroys the front element.
        const Typing next = typing.front();
        typing.pop_front();
        const std::pair<QLineEdit*, const std::string*> entries[] = {{dialog->CurrentEntry(), &next.current},
                                                                     {dialog->NewEntry(), &next.fresh},
                                                                     {dialog->RepeatEntry(), &next.repeated}};
        for (const auto& [entry, text] : entries) {
            if (entry != nullptr) {
                // Every entry must mask what is typed into it.
                EXPECT_EQ(entry->echoMode(), QLineEdit::Password);
                entry->setText(QString::fromStdString(*text));
            }
        }
        if (dialog->StrengthLine() != nullptr) {
            // Read after the entries are filled, so it holds what the dialog made of the typed
            // text.
            strengths.push_back(dialog->StrengthLine()->text());
        }
        if (next.ok) {
            dialog->accept();
        } else {
            dialog->reject();
        }
    }

    void StartUnprotected()
    {
        WriteAccount(Named(u"Mail"));
        WriteAccount(Named(u"Bank"));
        ASSERT_TRUE(Start({}));
    }

    void StartProtected()
    {
        ProtectTheStore();
        // The single scripted answer is used by the unlock at start, so any later prompt from the
        // fixture gets Cancel.
        ASSERT_TRUE(Start({"master"}));
    }

    // Each account file of the data folder: true when written protected.
    std::vector<bool> ProtectedFiles() const
    {
        // Marks follow the order FileNames gives. The tests compare them only against lists whose
        // values are all equal.
        std::vector<bool> marks;
        for (const std::string& name : FileNames(folders.data)) {
            if (name.ends_with(".dat")) {
                marks.push_back(ProtectedAccountFile::HasMarker(ReadBytes(folders.data / name)));
            }
        }
        return marks;
    }

    // Unlocks from the files on disk, apart from the running app, so it checks what was actually
    // written.
    ProtectionOutcome Opens(std::string_view master) const { return UnlockStore(folders.data, Secret(master)).outcome; }

    static std::vector<ScriptedDesktop::Shown> Told(std::initializer_list<std::u16string_view> texts)
    {
        std::vector<ScriptedDesktop::Shown> shown;
        for (std::u16string_view text : texts) {
            // Each expected message has the error caption and the main window as owner. Comparing
            // whole vectors also checks the order and that no other message was shown.
            shown.push_back({std::u16string(text), std::u16string(kErrorCaption), DesktopPort::Owner::MainWindow});
        }
        return shown;
    }

    // Which of Protect, Change, Remove and Lock are available now.
    std::vector<bool> Available() const
    {
        std::vector<bool> available;
        for (int id : {cmd::kProtectStore, cmd::kChangeMasterPassword, cmd::kRemoveProtection, cmd::kLock}) {
            // A command counts as available when the frame's router handles it.
            available.push_back(Frame().Router().Handles(id));
        }
        return available;
    }

    // `typing` is used from the front. `titles` grows once per showing, and `strengths` once per
    // showing that has a strength line.
    std::deque<Typing> typing;
    QStringList titles;
    QStringList strengths;

private:
    QTimer m_answerer;
};

TEST_F(ProtectionDialogsTest, ProtectAsksTwiceUntilBothAgreeThenEncryptsEveryFile)
{
    StartUnprotected();
    EXPECT_EQ(Available(), (std::vector<bool>{true, false, false, false}));
    // The first showing has mismatched new passwords, the second is empty, and the third agrees.
    // That gives three titles and two messages in this order.
    typing = {
        {"", "correct horse", "correct hose"}, {"", "", ""}, {"", "correct horse battery", "correct horse battery"}};
    ASSERT_TRUE(Command(cmd::kProtectStore));
    Settle();
    EXPECT_EQ(titles, QStringList(3, "Protect with Master Password"));
    EXPECT_EQ(desktop.messages,
              Told({u"The two new master passwords differ.", u"A master password must not be empty."}));
    // Only the first showing's line is checked, and only its prefix, because the rating depends on
    // the estimator.
    ASSERT_FALSE(strengths.isEmpty());
    EXPECT_TRUE(strengths.front().startsWith("Strength: ")) << strengths.front().toStdString();
    EXPECT_TRUE(ProtectionKeyFile::ExistsIn(folders.data));
    EXPECT_EQ(ProtectedFiles(), (std::vector<bool>{true, true}));
    EXPECT_EQ(Opens("correct horse battery"), ProtectionOutcome::Done);
    // The open document writes protected from now on, and the trees stay as they were.
    EXPECT_NE(Document().Store().GetStoreKey(), nullptr);
    EXPECT_TRUE(app->HoldsStoreKey());
    EXPECT_EQ(ItemNames(*Pane().AlphabetTree()), (std::vector<std::u16string>{u"Bank", u"Mail"}));
    // Once protected, Protect is withdrawn and Change, Remove and Lock are offered.
    EXPECT_EQ(Available(), (std::vector<bool>{false, true, true, true}));

    // A save writes protected, and the refresh after it reads the file back.
    SelectInTab(1, u"Mail");
    desktop.answers = {true};
    Box(ctl::kUrlBox)->setText("https://changed.example");
    ASSERT_TRUE(Command(cmd::kAccountSave));
    EXPECT_EQ(ProtectedFiles(), (std::vector<bool>{true, true}));
    SelectInTab(1, u"Mail");
    EXPECT_EQ(Box(ctl::kUrlBox)->text(), "https://changed.example");
}

TEST_F(ProtectionDialogsTest, CancelledProtectChangesNothing)
{
    StartUnprotected();
    // The entries agree, but Cancel is pressed.
    typing = {{"", "correct horse", "correct horse", false}};
    ASSERT_TRUE(Command(cmd::kProtectStore));
    Settle();
    // One showing only: Cancel ends the command instead of asking again.
    EXPECT_EQ(titles.size(), 1);
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_FALSE(ProtectionKeyFile::ExistsIn(folders.data));
    EXPECT_EQ(ProtectedFiles(), (std::vector<bool>{false, false}));
    EXPECT_EQ(Document().Store().GetStoreKey(), nullptr);
}

TEST_F(ProtectionDialogsTest, ChangeAsksTheCurrentOneAgainWhenWrongAndEncryptsEveryFileUnderANewKey)
{
    StartProtected();
    EXPECT_EQ(Available(), (std::vector<bool>{false, true, true, true}));
    // Raw bytes of each account file in FileNames order, so before and after are compared index by
    // index.
    const auto accountFiles = [this] {
        std::vector<std::vector<std::uint8_t>> bytes;
        for (const std::string& name : FileNames(folders.data)) {
            if (name.ends_with(".dat")) {
                bytes.push_back(ReadBytes(folders.data / name));
            }
        }
        return bytes;
    };
    const auto before = accountFiles();
    // First mismatched new passwords, then a wrong current one, then all correct. The messages
    // follow that order.
    typing = {{"master", "new one", "new two"}, {"wrong", "new one", "new one"}, {"master", "new one", "new one"}};
    ASSERT_TRUE(Command(cmd::kChangeMasterPassword));
    Settle();
    EXPECT_EQ(titles, QStringList(3, "Change Master Password"));
    EXPECT_EQ(desktop.messages,
              Told({u"The two new master passwords differ.", u"The master password is not correct."}));
    EXPECT_EQ(Opens("new one"), ProtectionOutcome::Done);
    EXPECT_EQ(Opens("master"), ProtectionOutcome::WrongPassword);
    const auto after = accountFiles();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Every file's bytes change, so each account was rewritten, not just the key file.
        EXPECT_NE(after[i], before[i]) << "account file " << i << " is encrypted under the new key";
    }
    // The windows hold the new key: a save goes through without being asked again.
    UnlockResult now = UnlockStore(folders.data, Secret("new one"));
    ASSERT_NE(Document().Store().GetStoreKey(), nullptr);
    // Matching key ids show that the open document switched to the new key without being unlocked
    // again.
    EXPECT_EQ(Document().Store().GetStoreKey()->KeyId(), now.key->KeyId());
    SelectInTab(1, u"Mail");
    desktop.answers = {true};
    Box(ctl::kUrlBox)->setText("https://changed.example");
    ASSERT_TRUE(Command(cmd::kAccountSave));
    EXPECT_EQ(Document().Store().LastWriteRefusal(), WriteRefusal::None);
    // `asked` counts prompts from the start-up unlock onward. A count of one means the save did
    // not prompt.
    EXPECT_EQ(asked, 1);
}

TEST_F(ProtectionDialogsTest, RemoveAsksAgainWhenWrongThenWritesEveryFileScrambled)
{
    StartProtected();
    // Remove has only the current entry, so the empty strings for the others are never typed.
    typing = {{"wrong", "", ""}, {"master", "", ""}};
    ASSERT_TRUE(Command(cmd::kRemoveProtection));
    Settle();
    EXPECT_EQ(titles, QStringList(2, "Remove Protection"));
    EXPECT_EQ(desktop.messages, Told({u"The master password is not correct."}));
    EXPECT_FALSE(ProtectionKeyFile::ExistsIn(folders.data));
    EXPECT_EQ(ProtectedFiles(), (std::vector<bool>{false, false}));
    EXPECT_EQ(Document().Store().GetStoreKey(), nullptr);
    EXPECT_FALSE(app->HoldsStoreKey());
    EXPECT_EQ(ItemNames(*Pane().AlphabetTree()), (std::vector<std::u16string>{u"Bank", u"Mail"}));
    EXPECT_EQ(Available(), (std::vector<bool>{true, false, false, false}));
}

TEST(MasterPasswordDialogTest, ChangeSaysThatEveryFileIsEncryptedAgainAndHowLongItTakes)
{
    // Built on its own, with no app. Joining the labels with newlines keeps a phrase split across
    // two labels from matching.
    MasterPasswordDialog dialog(MasterPasswordDialog::Purpose::Change);
    QString said;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        said += label->text() + "\n";
    }
    EXPECT_TRUE(said.contains("encrypted again under a new key")) << said.toStdString();
    EXPECT_TRUE(said.contains("as long as protecting")) << said.toStdString();
}

TEST(MasterPasswordDialogTest, EachPurposeHasItsEntriesAndKeepsNoCopyOnceTaken)
{
    using Purpose = MasterPasswordDialog::Purpose;
    // Each tuple gives the purpose, whether it has a current entry, and whether it has the new,
    // repeat and strength widgets.
    const std::tuple<Purpose, bool, bool> purposes[] = {
        {Purpose::Protect, false, true}, {Purpose::Change, true, true}, {Purpose::Remove, true, false}};
    for (const auto& [purpose, current, fresh] : purposes) {
        MasterPasswordDialog dialog(purpose);
        EXPECT_EQ(dialog.CurrentEntry() != nullptr, current);
        EXPECT_EQ(dialog.NewEntry() != nullptr, fresh);
        EXPECT_EQ(dialog.RepeatEntry() != nullptr, fresh);
        EXPECT_EQ(dialog.StrengthLine() != nullptr, fresh);
        for (QLineEdit* entry : {dialog.CurrentEntry(), dialog.NewEntry(), dialog.RepeatEntry()}) {
            if (entry != nullptr) {
                entry->setText("typed");
            }
        }
        const auto taken = dialog.TakePasswords();
        ASSERT_TRUE(taken.has_value());
        // 5 is the length of "typed". A purpose without the entry yields an empty buffer.
        EXPECT_EQ(taken->current.size(), current ? 5U : 0U);
        EXPECT_EQ(taken->fresh.size(), fresh ? 5U : 0U);
        for (QLineEdit* entry : {dialog.CurrentEntry(), dialog.NewEntry(), dialog.RepeatEntry()}) {
            if (entry != nullptr) {
                // Empty entries with no undo step left mean the typed text can't be brought back
                // from the widgets after TakePasswords.
                EXPECT_TRUE(entry->text().isEmpty());
                EXPECT_FALSE(entry->isUndoAvailable());
            }
        }
    }
}

// Notes the first time a widget is painted.
class PaintWatch final : public QObject
{
public:
    // A promise can be set only once, so m_seen keeps later paints from setting it again.
    std::promise<void> painted;

    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            painted.set_value();
        }
        // Returning false lets the paint still reach the widget.
        return false;
    }

private:
    bool m_seen = false;
};

// The key derivation takes seconds: the notice is painted while it runs, not
// only before it starts or once it has ended.
TEST(KeyDerivationNoticeTest, IsPaintedWhileTheWorkRuns)
{
    const KeyDerivationNotice notice(nullptr, "Deriving...");
    PaintWatch watch;
    notice.Window()->installEventFilter(&watch);
    // Queues a repaint that can only happen while an event loop runs. Run must process events
    // while the work runs, or the wait below times out.
    QTimer::singleShot(0, notice.Window(), [&notice] { notice.Window()->update(); });
    std::future<void> painted = watch.painted.get_future();
    const bool paintedMeanwhile =
        notice.Run([&] { return painted.wait_for(std::chrono::seconds(30)) == std::future_status::ready; });
    EXPECT_TRUE(paintedMeanwhile);
    // Removed here because `watch`, declared after `notice`, is destroyed first.
    notice.Window()->removeEventFilter(&watch);
}

} // namespace
} // namespace lk::test
