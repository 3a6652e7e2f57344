/*
 * Checks ListingWindow's read-only text and its Print and Close buttons, and QtDesktopPort showing
 * a listing modally from a file or from memory. TextShownModally queues a zero-delay timer before
 * calling show. The timer fires inside the modal loop that show starts, reads the active modal
 * window's text, and clicks Close so show can return and its result be checked.
 */
#include "gui/toolkit/ListingWindow.h"

#include "gui/toolkit/PrintSettings.h"
#include "gui/toolkit/QtDesktopPort.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace lk::test {
namespace {

// What the listing window that `show` opens displays; the window is closed by
// its Close button as soon as it is up, and `show` must report success.
QString TextShownModally(const std::function<bool()>& show)
{
    QString shown;
    // Queued before show() starts its modal loop, so the active modal widget it finds is the
    // window show opened.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<ListingWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        shown = window->TextView()->toPlainText();
        // Clicking Close ends the modal loop; without it show() would never return.
        window->CloseButton()->click();
    });
    EXPECT_TRUE(show());
    return shown;
}

TEST(ListingWindowTest, ShowsTheListingReadOnlyWithPrintAndClose)
{
    PrintSettings printing;
    ListingWindow window("=== Start ===\nAccount Name:\tMail\n", printing);
    EXPECT_TRUE(window.TextView()->isReadOnly());
    EXPECT_EQ(window.TextView()->toPlainText(), "=== Start ===\nAccount Name:\tMail\n");
    EXPECT_EQ(window.PrintButton()->text(), "Print...");
    EXPECT_EQ(window.CloseButton()->text(), "Close");
}

TEST(ListingWindowTest, TheDesktopShowsTheListingFileModallyUntilClosed)
{
    TempFolder temp;
    const std::filesystem::path file = temp.path() / "PrintFormat.txt";
    // The file has a CR LF line break; the shown text is expected with LF only.
    WriteBytes(file, {'L', 'i', 's', 't', '\r', '\n', 'x'});
    PrintSettings printing;
    QtDesktopPort desktop(printing);
    EXPECT_EQ(TextShownModally([&] { return desktop.ShowListing(file); }), "List\nx");
    // Showing the listing must leave the file in place.
    EXPECT_TRUE(std::filesystem::exists(file)); // deleting it is the listing command's part
}

TEST(ListingWindowTest, TheDesktopShowsAListingFromMemoryTheSameWay)
{
    PrintSettings printing;
    QtDesktopPort desktop(printing);
    EXPECT_EQ(TextShownModally([&] { return desktop.ShowListingText("List\r\n\xC3\x84rzte"); }),
              QString::fromUtf8("List\n\xC3\x84rzte"));
}

TEST(ListingWindowTest, AListingFileThatIsMissingIsNotShown)
{
    TempFolder temp;
    PrintSettings printing;
    QtDesktopPort desktop(printing);
    // A missing file must return false without opening a window, so no timer is queued here.
    EXPECT_FALSE(desktop.ShowListing(temp.path() / "missing.txt"));
}

} // namespace
} // namespace lk::test
