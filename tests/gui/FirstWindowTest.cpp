/*
 * Tests for the main window's size and layout: on a first start the whole account form must show
 * beside the pane, a larger application font must give a larger window, and the window must never
 * exceed the screen's available area. A later start must restore the size and dock area the user
 * left. Each test that changes the font starts the app, takes its measurements, then calls
 * app.reset() and Settle before restoring the font, so later tests start with the usual font.
 * Removing the saved "MainFrame" settings makes the next start count as a first start again.
 */
#include "AppFixture.h"
#include "gui/toolkit/CommandIds.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>

namespace lk::test {
namespace {

class FirstWindowTest : public AppFixture
{
protected:
    // Every box, button and label of the form lies inside the form's visible area.
    void ExpectWholeFormShows()
    {
        CReaderView& form = Form();
        // No scroll bar and no missing room mean the form fits its viewport whole.
        EXPECT_FALSE(form.horizontalScrollBar()->isVisible());
        EXPECT_FALSE(form.verticalScrollBar()->isVisible());
        EXPECT_EQ(form.MissingRoom(), QSize(0, 0));
        const QRect visible = form.viewport()->rect();
        for (QWidget* control : form.widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Each control's rectangle is mapped into viewport coordinates so it can be compared
            // with the viewport's own rectangle; a failure names the control.
            const QRect place(control->mapTo(form.viewport(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(visible.contains(place)) << control->objectName().toStdString();
        }
        // The Login button reads in full.
        QPushButton* login = Button(cmd::kAccountLogin);
        // The button is at least as wide as its text, so "Login" is not clipped.
        EXPECT_GE(login->width(), login->fontMetrics().horizontalAdvance("Login"));
    }
};

TEST_F(FirstWindowTest, TheFirstStartShowsTheWholeFormBesideThePane)
{
    WriteAccount(Named(u"Mail"));
    StartApp();
    EXPECT_GE(Frame().width(), 620);
    EXPECT_GE(Frame().height(), 440);
    ExpectWholeFormShows();
    // The pane is not squeezed below its preferred width to make room for the form.
    EXPECT_GE(Pane().width(), Pane().minimumSizeHint().width());
}

TEST_F(FirstWindowTest, ALargerFontMakesALargerFirstWindow)
{
    StartApp();
    const QSize usual = Frame().size();
    // The first app is destroyed, and its saved window state removed, so the second start sizes
    // itself afresh.
    app.reset();
    Settle();
    QSettings("Local AppWizard-Generated Applications", "LedgerKeeper").remove("MainFrame");
    const QFont font = QApplication::font();
    QFont larger = font;
    // A 10% larger font must widen the first window.
    larger.setPointSizeF(font.pointSizeF() * 1.1);
    QApplication::setFont(larger);
    StartApp();
    const QSize size = Frame().size();
    app.reset();
    Settle();
    QApplication::setFont(font);
    EXPECT_GT(size.width(), usual.width());
}

TEST_F(FirstWindowTest, TheFirstWindowIsNeverLargerThanTheScreen)
{
    const QFont font = QApplication::font();
    QFont huge = font;
    huge.setPointSizeF(font.pointSizeF() * 3);
    QApplication::setFont(huge);
    StartApp();
    Settle();
    const QRect available = Frame().screen()->availableGeometry();
    const QSize outer = Frame().frameGeometry().size();
    // This is measured while the app still exists, because Frame() and Form() cannot be used after
    // app.reset().
    const bool formScrolls = Form().MissingRoom() != QSize(0, 0);
    // The buttons stay in reach without scrolling: in the strip below the form.
    QStringList outOfReach;
    for (int id : {cmd::kAccountNew, cmd::kAccountSave, cmd::kAccountDelete, cmd::kAccountLogin}) {
        const QPushButton* button = Button(id);
        if (button == nullptr) {
            outOfReach << QString::number(id);
            continue;
        }
        const QRect place(button->mapTo(&Form(), QPoint(0, 0)), button->size());
        // A button is out of reach if it is hidden, lies outside the form, or sits inside the
        // scrolling viewport, where it could scroll away.
        if (!button->isVisible() || !Form().rect().contains(place) || Form().viewport()->isAncestorOf(button)) {
            outOfReach << button->text();
        }
    }
    app.reset();
    Settle();
    QApplication::setFont(font);
    EXPECT_LE(outer.width(), available.width());
    EXPECT_LE(outer.height(), available.height());
    // At three times the font size the form cannot fit the screen, so it must scroll while the
    // window stays within bounds.
    EXPECT_TRUE(formScrolls) << "the form is larger than the screen here, and scrolls";
    EXPECT_TRUE(outOfReach.isEmpty()) << outOfReach.join(", ").toStdString();
}

TEST_F(FirstWindowTest, LaterStartsRestoreWhatTheUserLeft)
{
    StartApp();
    Frame().resize(1000, 700);
    Frame().addDockWidget(Qt::RightDockWidgetArea, &Pane());
    Settle();
    // Exiting through the command saves the window state that the next start reads back.
    Command(cmd::kAppExit);
    Settle();
    app.reset();
    Settle();

    StartApp();
    EXPECT_EQ(Frame().size(), QSize(1000, 700));
    EXPECT_EQ(Frame().dockWidgetArea(&Pane()), Qt::RightDockWidgetArea);
}

} // namespace
} // namespace lk::test
