// The password generator in the window: the dialog, its "Use", the strength
// line under a revealed password box and the Caps Lock warning.
#include "AppFixture.h"
#include "core/document/CReaderDoc.h"
#include "gui/editor/PasswordGeneratorDialog.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/LockKeys.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QSpinBox>
#include <QTimer>

namespace lk::test {
namespace {

// Adds a way to drive the modal generator dialog from inside its own event loop, and clears the
// Caps Lock probe after each test.
class PasswordGeneratorTest : public AppFixture
{
protected:
    // Sets an empty probe after each test, so a probe that captures a test's local variable is not
    // kept past that test, as the Caps Lock test's probe does.
    void TearDown() override { SetCapsLockProbe({}); }

    // Runs `act` on the generator dialog once it is open, from the event loop
    // that its exec() runs; returns what the dialog showed as its password.
    QString WithDialog(const std::function<void(PasswordGeneratorDialog&)>& act, int command)
    {
        QString shown;
        // A zero-delay single shot fires only once an event loop runs. Here that loop is the one
        // inside the dialog's exec(), which Command starts below.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<PasswordGeneratorDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                ADD_FAILURE() << "no generator dialog";
                return;
            }
            // Read before `act` runs, so this is the password the dialog offered when it opened,
            // not one after any change `act` makes.
            shown = dialog->Password();
            act(*dialog);
        });
        // Command must open the modal dialog and return only after it closes. Otherwise `shown` is
        // returned before the timer has filled it in.
        EXPECT_TRUE(Command(command));
        return shown;
    }

    // Looks the button up by its object name, and findChild gives null if no child has that name.
    static QPushButton* UseButton(PasswordGeneratorDialog& dialog) { return dialog.findChild<QPushButton*>("Use"); }
};

TEST_F(PasswordGeneratorTest, UsePutsThePasswordRevealedIntoTheBox)
{
    WriteAccount(Named(u"Mail"));
    StartApp();
    SelectInTab(1, u"Mail");
    // The box starts masked, so the checks below show that Use itself reveals it.
    ASSERT_TRUE(Form().IsPasswordHidden());
    const QString used = WithDialog(
        [](PasswordGeneratorDialog& dialog) {
            ASSERT_TRUE(UseButton(dialog)->isEnabled());
            UseButton(dialog)->click();
        },
        cmd::kGeneratePassword);
    // 20 is the length the dialog opens with. The other tests that open it by command expect the
    // same.
    EXPECT_EQ(used.size(), 20);
    EXPECT_EQ(Box(ctl::kPasswordBox)->text(), used);
    EXPECT_FALSE(Form().IsPasswordHidden());
    EXPECT_FALSE(Box(ctl::kPasswordBox)->isReadOnly());
    EXPECT_EQ(Box(ctl::kPasswordBox)->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(Form().StrengthLine()->isVisibleTo(&Form()));
    // A random draw of 20 characters rates good or strong, whichever zxcvbn finds.
    const QString strength = Form().StrengthLine()->text();
    EXPECT_TRUE(strength == "Strength: strong\ncenturies to guess" || strength == "Strength: good\ncenturies to guess")
        << strength.toStdString();
    // The whole sentence where a narrow place has no room for it.
    EXPECT_TRUE(Form().StrengthLine()->toolTip().endsWith("\u2014 centuries at 10 billion guesses a second"))
        << Form().StrengthLine()->toolTip().toStdString();

    // The normal Save rules store it.
    desktop.answers = {true};
    ASSERT_TRUE(Command(cmd::kAccountSave));
    SelectInTab(1, u"Mail");
    // Selecting the account again reloads the form from the store, so the box shows what Save
    // wrote.
    EXPECT_EQ(Box(ctl::kPasswordBox)->text(), used);
    EXPECT_FALSE(Form().StrengthLine()->isVisibleTo(&Form())) << "a masked box shows no strength";
}

TEST_F(PasswordGeneratorTest, CloseLeavesTheBoxAlone)
{
    WriteAccount(Named(u"Mail"));
    StartApp();
    SelectInTab(1, u"Mail");
    // Rejecting the dialog writes nothing back, so the box keeps the text it was loaded with and
    // stays masked.
    WithDialog([](PasswordGeneratorDialog& dialog) { dialog.reject(); }, cmd::kGeneratePassword);
    EXPECT_EQ(Box(ctl::kPasswordBox)->text(), "secret");
    EXPECT_TRUE(Form().IsPasswordHidden());
}

TEST_F(PasswordGeneratorTest, TheDialogFollowsItsChoices)
{
    StartApp();
    // Built directly instead of through a command, so no event loop is needed and the controls can
    // be changed one after another.
    PasswordGeneratorDialog dialog(true, &Frame());
    dialog.findChild<QSpinBox*>("Length")->setValue(40);
    dialog.findChild<QCheckBox*>("Symbols")->setChecked(false);
    dialog.findChild<QCheckBox*>("NoLookAlikes")->setChecked(true);
    EXPECT_EQ(dialog.Password().size(), 40);
    // With symbols off and look-alikes excluded, every character must come from this set, so
    // find_first_not_of finds nothing.
    EXPECT_EQ(
        dialog.Password().toStdString().find_first_not_of("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789"),
        std::string::npos)
        << dialog.Password().toStdString();
    EXPECT_EQ(dialog.findChild<QSpinBox*>("Length")->maximum(), 62);
    EXPECT_EQ(dialog.findChild<QSpinBox*>("Length")->minimum(), 4);
    // Symbols is already off, so clearing these three leaves no character class. The password is
    // then empty and Use is disabled.
    for (const char* name : {"UpperCase", "LowerCase", "Digits"}) {
        dialog.findChild<QCheckBox*>(name)->setChecked(false);
    }
    EXPECT_TRUE(dialog.Password().isEmpty());
    EXPECT_FALSE(UseButton(dialog)->isEnabled());
}

TEST_F(PasswordGeneratorTest, WithoutAnAccountWindowThereIsNothingToUseItIn)
{
    StartApp();
    // With no account window open, the dialog still generates a password but has no box to put it
    // in.
    CloseAllAccountWindows();
    bool useEnabled = true;
    const QString shown = WithDialog(
        [&](PasswordGeneratorDialog& dialog) {
            // Read while the dialog is still open, into a flag the test checks after Command
            // returns.
            useEnabled = UseButton(dialog)->isEnabled();
            dialog.reject();
        },
        cmd::kGeneratePassword);
    EXPECT_EQ(shown.size(), 20);
    EXPECT_FALSE(useEnabled);
}

TEST_F(PasswordGeneratorTest, TheButtonBesideThePasswordBoxOpensIt)
{
    StartApp();
    auto* button = Form().findChild<QPushButton*>("GeneratePasswordButton");
    ASSERT_NE(button, nullptr);
    // Unlike WithDialog, this does nothing if no dialog appears, and the checks after click() then
    // fail instead.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<PasswordGeneratorDialog*>(QApplication::activeModalWidget())) {
            dialog->findChild<QPushButton*>("Use")->click();
        }
    });
    button->click();
    EXPECT_EQ(Box(ctl::kPasswordBox)->text().size(), 20);
    EXPECT_FALSE(Form().IsPasswordHidden());
}

TEST_F(PasswordGeneratorTest, CapsLockWarnsOnlyWhileTheBoxIsEditable)
{
    WriteAccount(Named(u"Mail"));
    StartApp();
    SelectInTab(1, u"Mail");
    bool capsLock = true;
    // The probe reads the local flag by reference, so flipping it below changes what the form sees
    // the next time it updates its notes.
    SetCapsLockProbe([&capsLock] { return capsLock; });
    Form().UpdatePasswordNotes();
    EXPECT_FALSE(Form().CapsLockWarning()->isVisible()) << "a masked box can't be typed into";
    // Revealing makes the warning show with no further UpdatePasswordNotes call, so the reveal
    // itself refreshes it.
    ASSERT_TRUE(Command(cmd::kRevealPassword));
    EXPECT_TRUE(Form().CapsLockWarning()->isVisible());
    EXPECT_EQ(Form().CapsLockWarning()->toolTip(), "Caps Lock is on");
    capsLock = false;
    Form().UpdatePasswordNotes();
    EXPECT_FALSE(Form().CapsLockWarning()->isVisible());
}

TEST_F(PasswordGeneratorTest, TheStrengthLineFollowsTheRevealedBox)
{
    WriteAccount(Named(u"Mail"));
    StartApp();
    SelectInTab(1, u"Mail");
    ASSERT_TRUE(Command(cmd::kRevealPassword));
    // setText alone rates the password, with no command in between.
    Box(ctl::kPasswordBox)->setText("password");
    EXPECT_TRUE(Form().StrengthLine()->text().startsWith("Strength: weak\n"))
        << Form().StrengthLine()->text().toStdString();
    // An empty box hides the line rather than rating it.
    Box(ctl::kPasswordBox)->clear();
    EXPECT_FALSE(Form().StrengthLine()->isVisibleTo(&Form()));
}

} // namespace
} // namespace lk::test
