// What a screen reader hears: every control of the main window and of the
// dialogs has a name through Qt's accessibility interface (the box's label,
// the button's purpose), and the names follow the labels when they change.
#include "AppFixture.h"
#include "gui/editor/PasswordGeneratorDialog.h"
#include "gui/explorer/CAccountTree.h"
#include "gui/explorer/CExplorerBar.h"
#include "gui/shell/MasterPasswordDialog.h"
#include "gui/shell/UnlockDialog.h"
#include "gui/toolkit/CommandIds.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QToolButton>

namespace lk::test {
namespace {

QString AccessibleText(QWidget* widget, QAccessible::Text which)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    // A widget for which Qt gives no accessible interface yields an empty string, so Unnamed
    // counts it as having no name.
    return face == nullptr ? QString() : face->text(which);
}

// A control a user reaches or a screen reader lists as one; a spin box's own
// entry is part of the spin box.
bool IsControl(const QWidget* widget)
{
    // The entry inside a spin box is itself a QLineEdit and would pass the type test below, so it
    // is dropped first; the spin box that holds it is checked instead.
    if (qobject_cast<const QAbstractSpinBox*>(widget->parentWidget()) != nullptr) {
        return false;
    }
    // Only buttons, spin boxes, line and plain text edits, item views and tab bars are checked;
    // labels, frames and any other widget are skipped.
    return qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractItemView*>(widget) != nullptr || qobject_cast<const QTabBar*>(widget) != nullptr;
}

// The controls of `window` on show that have no name, or only a placeholder.
QStringList Unnamed(QWidget& window)
{
    QStringList unnamed;
    // findChildren searches the whole tree below the window, so controls inside group boxes or tab
    // pages are checked too.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Visibility is judged relative to the window, so a window that has not been shown is
        // still checked, while controls hidden inside it are not.
        if (!IsControl(widget) || !widget->isVisibleTo(&window)) {
            continue;
        }
        const QString name = AccessibleText(widget, QAccessible::Name).trimmed();
        // Trimming makes a blank name count as empty; "..." and "text" are treated as placeholders
        // rather than names.
        if (name.isEmpty() || name == "..." || name == "text") {
            // The class name is added so that a control with an empty objectName can still be told
            // apart in the failure message.
            unnamed << QString("%1 (%2)").arg(widget->objectName(), widget->metaObject()->className());
        }
    }
    return unnamed;
}

class AccessibilityTest : public AppFixture
{};

TEST_F(AccessibilityTest, EveryControlOfTheMainWindowHasAName)
{
    WriteAccount(Named(u"Mail"));
    StartApp();
    // Selecting the account shows its data in the form before the check, so the controls are
    // checked as they look during use.
    SelectInTab(1, u"Mail");
    const QStringList unnamed = Unnamed(Frame());
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
}

TEST_F(AccessibilityTest, TheTreesHiddenHeadersAreNotReadOut)
{
    WriteAccount(Named(u"Mail"));
    StartApp();
    for (CAccountTree* tree : {Pane().FrequencyTree(), Pane().AlphabetTree()}) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(tree);
        ASSERT_NE(face, nullptr);
        // Any child with the ColumnHeader role must read as an empty name; other children are not
        // checked.
        for (int i = 0; i < face->childCount(); ++i) {
            QAccessibleInterface* child = face->child(i);
            if (child != nullptr && child->role() == QAccessible::ColumnHeader) {
                EXPECT_EQ(child->text(QAccessible::Name), "") << tree->objectName().toStdString();
            }
        }
    }
}

TEST_F(AccessibilityTest, TheFormsBoxesAreNamedByTheirLabels)
{
    AccountFixture mail = Named(u"Mail");
    // The account gets its own label for the password slot, so the test can see that label replace
    // the box's default name.
    mail.passwordLabel = "PIN";
    WriteAccount(mail);
    StartApp();
    const std::pair<int, const char*> boxes[] = {{ctl::kAccountBox, "Account"},
                                                 {ctl::kUrlBox, "URL"},
                                                 {ctl::kUserNameBox, "User Name"},
                                                 {ctl::kAccountIdBox, "Account ID"},
                                                 {ctl::kPasswordBox, "Password"}};
    for (const auto& [id, name] : boxes) {
        EXPECT_EQ(AccessibleText(Box(id), QAccessible::Name), name) << id;
    }
    EXPECT_EQ(AccessibleText(CommentBox(), QAccessible::Name), "Comment");
    // An account's own label names its box while it is shown.
    SelectInTab(1, u"Mail");
    // After selection the password box takes the account's label "PIN", and the user name box
    // reads "User Name:", with a colon, unlike the "User Name" expected before.
    EXPECT_EQ(AccessibleText(Box(ctl::kPasswordBox), QAccessible::Name), "PIN");
    EXPECT_EQ(AccessibleText(Box(ctl::kUserNameBox), QAccessible::Name), "User Name:");
}

TEST_F(AccessibilityTest, TheButtonsWithoutWordsSayWhatTheyDo)
{
    StartApp();
    EXPECT_EQ(AccessibleText(Button(cmd::kRevealPassword), QAccessible::Name), "Show or hide the password");
    auto* generate = Form().findChild<QAbstractButton*>("GeneratePasswordButton");
    ASSERT_NE(generate, nullptr);
    EXPECT_EQ(AccessibleText(generate, QAccessible::Name), "Generate a password");
    QStringList paneButtons;
    for (QToolButton* button : Pane().findChildren<QToolButton*>()) {
        // Only tool buttons whose default action carries data are counted; any other tool button
        // in the pane is left out.
        if (button->defaultAction() != nullptr && !button->defaultAction()->data().isNull()) {
            paneButtons << AccessibleText(button, QAccessible::Name);
        }
    }
    // Each of these four names must be on exactly two of the counted buttons.
    EXPECT_EQ(paneButtons.count("New"), 2);
    EXPECT_EQ(paneButtons.count("Delete"), 2);
    EXPECT_EQ(paneButtons.count("Save"), 2);
    EXPECT_EQ(paneButtons.count("Login"), 2);
    EXPECT_EQ(AccessibleText(Pane().FindBox(), QAccessible::Name), "Find");
    // The find box needs a description as well as a name.
    EXPECT_FALSE(AccessibleText(Pane().FindBox(), QAccessible::Description).isEmpty());
}

TEST_F(AccessibilityTest, EveryControlOfTheDialogsHasAName)
{
    StartApp();
    // The dialogs are built but never shown, which the visibility test in Unnamed allows.
    UnlockDialog unlock(nullptr, "/home/me/.local/share/LedgerKeeper/Account", UnlockDialog::Reason::Start);
    PasswordGeneratorDialog generator(true, nullptr);
    MasterPasswordDialog protect(MasterPasswordDialog::Purpose::Protect);
    MasterPasswordDialog change(MasterPasswordDialog::Purpose::Change);
    MasterPasswordDialog remove(MasterPasswordDialog::Purpose::Remove);
    // The dialogs are of different types, so they are gathered as QDialog pointers to share one
    // loop.
    for (QDialog* dialog : std::initializer_list<QDialog*>{&unlock, &generator, &protect, &change, &remove}) {
        const QStringList unnamed = Unnamed(*dialog);
        // The window title tells which dialog a missing name belongs to.
        EXPECT_TRUE(unnamed.isEmpty()) << dialog->windowTitle().toStdString() << ": "
                                       << unnamed.join(", ").toStdString();
    }
}

} // namespace
} // namespace lk::test
