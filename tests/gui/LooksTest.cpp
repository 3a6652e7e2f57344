/*
 * Checks how the running program draws its widgets. The masked password box is drawn with the
 * window colour until it is revealed, and a box without focus hides its selection. A long tab
 * title is shortened so its close button stays in view, a tree item cut by the pane shows a
 * tooltip, the banner fills any width, and Print Setup opens a print dialog. Each test writes its
 * accounts before StartApp, then selects or focuses before it reads a palette.
 */
#include "AppFixture.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/PrintSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QMdiArea>
#include <QPrintDialog>
#include <QTabBar>
#include <QTimer>
#include <QToolTip>

namespace lk::test {
namespace {

class LooksTest : public AppFixture
{
protected:
    // Gives the application palette for the widget's class, which is the colour a box would have
    // had it not set its own palette. Comparing against it shows which colour roles the program
    // has overridden.
    static QColor Inherited(QWidget* box, QPalette::ColorRole role) { return QApplication::palette(box).color(role); }

    void Focus(QWidget* box)
    {
        // Focus changes arrive as events, so processEvents lets the focus-in and focus-out
        // handlers recolour the palettes before the test reads them.
        box->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
};

TEST_F(LooksTest, TheMaskedPasswordBoxIsDrawnReadOnly)
{
    WriteAccount(Named(u"Mail"));
    StartApp();
    SelectInTab(1, u"Mail");
    QLineEdit* password = Box(ctl::kPasswordBox);
    ASSERT_TRUE(password->isReadOnly());
    EXPECT_EQ(password->palette().color(QPalette::Base), Inherited(password, QPalette::Window));
    // An ordinary box keeps a Base that differs from Window, so the previous check cannot pass
    // just because the two colours are equal.
    EXPECT_NE(Box(ctl::kAccountBox)->palette().color(QPalette::Base), Inherited(password, QPalette::Window));
    Button(cmd::kRevealPassword)->click();
    EXPECT_EQ(password->palette().color(QPalette::Base), Inherited(password, QPalette::Base));
    // A second click masks the password again and brings back the window-coloured background.
    Button(cmd::kRevealPassword)->click();
    EXPECT_EQ(password->palette().color(QPalette::Base), Inherited(password, QPalette::Window));
}

TEST_F(LooksTest, ABoxWithoutTheFocusHighlightsNoSelection)
{
    WriteAccount(Named(u"Mail"));
    StartApp();
    SelectInTab(1, u"Mail");
    QLineEdit* account = Box(ctl::kAccountBox);
    Focus(account);
    // Selects the first two characters of "Mail", which gives "Ma".
    account->setSelection(0, 2);
    EXPECT_EQ(account->palette().color(QPalette::Highlight), Inherited(account, QPalette::Highlight));
    Focus(Box(ctl::kUrlBox));
    EXPECT_EQ(account->selectedText(), "Ma") << "the selection is kept";
    // Without focus, Highlight is set to the box's own Base and HighlightedText to plain Text, so
    // the kept selection is not visible.
    EXPECT_EQ(account->palette().color(QPalette::Highlight), account->palette().color(QPalette::Base));
    EXPECT_EQ(account->palette().color(QPalette::HighlightedText), Inherited(account, QPalette::Text));

    // The comment box is checked through the Inactive colour group rather than the current group.
    CommentBox()->selectAll();
    EXPECT_EQ(CommentBox()->palette().color(QPalette::Inactive, QPalette::Highlight),
              CommentBox()->palette().color(QPalette::Base));
    Focus(account);
    EXPECT_EQ(account->palette().color(QPalette::Highlight), Inherited(account, QPalette::Highlight));
}

TEST_F(LooksTest, ALongAccountNameIsShortenedInItsTabWithTheCloseButtonInView)
{
    // 120 copies of a wide glyph, which cannot fit in any tab.
    const std::u16string name(120, u'W');
    WriteAccount(Named(name));
    StartApp();
    SelectInTab(1, name);
    Settle();
    auto* tabs = Frame().MdiArea()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // The tab keeps the whole name; it is only shortened when drawn.
    ASSERT_EQ(tabs->tabText(0).size(), 120);
    EXPECT_EQ(tabs->elideMode(), Qt::ElideRight);
    EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(0))) << tabs->tabRect(0).width() << " in " << tabs->width();
    QWidget* close = tabs->tabButton(0, QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    EXPECT_TRUE(tabs->rect().contains(close->geometry()));
}

TEST_F(LooksTest, ATreeItemCutByThePanesWidthShowsItsNameAsATooltip)
{
    const std::u16string longName = u"A rather long account name that the pane cannot show whole";
    WriteAccount(Named(longName));
    WriteAccount(Named(u"Bank"));
    StartApp();
    Pane().Tabs()->setCurrentIndex(1);
    CAccountTree* tree = Pane().AlphabetTree();
    auto centre = [tree](std::u16string_view name) { return tree->visualRect(ItemNamed(*tree, name)).center(); };
    // CutNameAt gives the full name only for an item the pane cuts off, and an empty string for
    // "Bank", which fits.
    EXPECT_EQ(tree->CutNameAt(centre(longName)), QString::fromStdU16String(longName));
    EXPECT_EQ(tree->CutNameAt(centre(u"Bank")), QString());

    // The tooltip event shows it.
    const QPoint at = centre(longName);
    // Qt delivers tooltip requests to the viewport, with both the local and the global position.
    QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QString::fromStdU16String(longName));
    // Hides the tooltip so that it does not carry over into later tests.
    QToolTip::hideText();
}

TEST_F(LooksTest, TheBannerSpansAnyWidth)
{
    StartApp();
    QWidget* banner = Frame().Banner();
    const int pictureWidth = banner->sizeHint().width();
    banner->resize(pictureWidth + 700, banner->height());
    const QImage image = banner->grab().toImage();
    const int y = banner->height() / 2;
    // Widened by 700 pixels, the banner's last column matches the picture's last column in the
    // middle row.
    EXPECT_EQ(image.pixelColor(image.width() - 1, y), image.pixelColor(pictureWidth - 1, y));
}

TEST_F(LooksTest, PrintSetupOffersThePrinter)
{
    PrintSettings printing;
    QString title;
    bool printDialog = false;
    // A zero-delay timer runs once RunPrintSetup's modal loop is running. An ASSERT that fails
    // here returns only from the lambda.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        printDialog = qobject_cast<QPrintDialog*>(dialog) != nullptr;
        static_cast<QDialog*>(dialog)->reject();
    });
    // Rejecting the dialog makes RunPrintSetup return false.
    EXPECT_FALSE(printing.RunPrintSetup(nullptr));
    EXPECT_EQ(title, "Print Setup");
    EXPECT_TRUE(printDialog);
}

} // namespace
} // namespace lk::test
