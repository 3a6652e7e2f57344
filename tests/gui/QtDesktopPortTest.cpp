/*
 * Exercises the Qt desktop port by opening its real message boxes and answering each from a
 * zero-delay timer that runs inside the box's own event loop. WhileShown reads a box's title and
 * sorted button texts and then applies the answer, and Ask puts a yes/no question through it.
 * UrlCatcher stands in as the http handler of the desktop services, collecting the addresses the
 * port hands over.
 */
#include "gui/toolkit/QtDesktopPort.h"

#include "gui/toolkit/PrintSettings.h"
#include "gui/toolkit/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

// Takes the URLs the desktop's handler would be given.
class UrlCatcher final : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // The handler calls this slot by name, so it must stay a public slot. That is also why the
    // class needs Q_OBJECT and the moc include at the end.
    void Take(const QUrl& url) { urls << url; }
};

namespace lk {
namespace {

// What a box showed, read while it was on the screen.
struct SeenBox
{
    QString title;
    QStringList buttons;
};

// Runs `show` and, once its box is up, reads it and then does `answer` to it.
SeenBox WhileShown(const std::function<void()>& show, const std::function<void(QMessageBox&)>& answer)
{
    SeenBox seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            ADD_FAILURE() << "no box";
            return;
        }
        seen.title = box->windowTitle();
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons << button->text();
        }
        // Sorted so the comparison doesn't depend on the order the platform style lays the buttons
        // out.
        seen.buttons.sort();
        answer(*box);
    });
    // `show` must open a modal box and return only after it closes, because `seen` is filled
    // during that call.
    show();
    return seen;
}

class QtDesktopPortTest : public testing::Test
{
protected:
    PrintSettings printing;
    QtDesktopPort port{printing};

    bool Ask(const std::u16string& caption, const std::function<void(QMessageBox&)>& answer, SeenBox* seen = nullptr)
    {
        // Starts true, so the No answers below show up as a change to false.
        bool yes = true;
        const SeenBox box =
            WhileShown([&] { yes = port.AskYesNo(u"Save?", caption, DesktopPort::Owner::None); }, answer);
        if (seen != nullptr) {
            *seen = box;
        }
        return yes;
    }
};

TEST_F(QtDesktopPortTest, AQuestionHasOnlyYesAndNoUnderItsExactCaption)
{
    for (const std::u16string caption : {u"LedgerKeeper - Warning", u"Information"}) {
        SeenBox seen;
        EXPECT_TRUE(Ask(
            caption, [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }, &seen));
        EXPECT_EQ(seen.title, ToQString(caption));
        // The ampersand marks each button's mnemonic letter.
        EXPECT_EQ(seen.buttons, (QStringList{"&No", "&Yes"}));
    }
}

TEST_F(QtDesktopPortTest, EscapeAndClosingTheBoxAnswerNo)
{
    EXPECT_FALSE(Ask(u"LedgerKeeper - Warning", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }));
    EXPECT_FALSE(Ask(u"LedgerKeeper - Warning", [](QMessageBox& box) { box.close(); }));
    EXPECT_FALSE(Ask(u"LedgerKeeper - Warning", [](QMessageBox& box) { box.button(QMessageBox::No)->click(); }));
    // Enter takes the default, Yes.
    EXPECT_TRUE(Ask(u"LedgerKeeper - Warning", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }));
}

TEST_F(QtDesktopPortTest, AMessageShowsItsExactCaption)
{
    for (const std::u16string caption : {u"LedgerKeeper - Error", u"Error"}) {
        const SeenBox seen = WhileShown([&] { port.ShowMessage(u"It failed.", caption, DesktopPort::Owner::None); },
                                        [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
        EXPECT_EQ(seen.title, ToQString(caption));
    }
}

TEST_F(QtDesktopPortTest, AFailureOnAFileKeepsTheProgramsTextAndShowsWhichFileAndWhyBeneathIt)
{
    QString text;
    QString cause;
    // A write failure with the out-of-space error code. The expected detail line is built from the
    // action, the path and the system's text for that code.
    const FileFailure failure{FileAction::Write, "/data/1.dat", std::make_error_code(std::errc::no_space_on_device)};
    WhileShown(
        [&] {
            port.ShowFileFailure(u"The account could not be saved.", failure, u"LedgerKeeper - Error",
                                 DesktopPort::Owner::None);
        },
        [&](QMessageBox& box) {
            text = box.text();
            cause = box.informativeText();
            QTest::keyClick(&box, Qt::Key_Escape);
        });
    EXPECT_EQ(text, "The account could not be saved.");
    EXPECT_EQ(cause, "Could not write /data/1.dat: No space left on device");
}

TEST_F(QtDesktopPortTest, NoProgramNameIsAppendedToTitles)
{
    // The toolkit appends an application display name to every window title when
    // one was set; without one, the display name follows the application's name.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("probe");
    // Setting only the application name changes the display name too, which shows that no separate
    // display name is set. The old name is restored afterwards.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "probe");
    QCoreApplication::setApplicationName(name);
}

TEST_F(QtDesktopPortTest, TheAddressIsHandedOverPercentEncoded)
{
    UrlCatcher catcher;
    // Sends http addresses to the catcher instead of a browser. It is unset before the assertions,
    // so a failed check can't leave it installed.
    QDesktopServices::setUrlHandler("http", &catcher, "Take");
    port.OpenWebAddress("http://x.example/a b?LedgerAt=A & B%");
    port.OpenWebAddress("http://b\xC3\xBC"
                        "cher.example/?LedgerAt=\xC3\x84rzte");
    QDesktopServices::unsetUrlHandler("http");
    ASSERT_EQ(catcher.urls.size(), 2);
    // The spaces and the percent sign become %20 and %25, while ? and & stay as they are, so the
    // query keeps its shape.
    EXPECT_EQ(catcher.urls[0].toEncoded().toStdString(), "http://x.example/a%20b?LedgerAt=A%20&%20B%25");
    // The second address has non-ASCII bytes. Its host comes out in ASCII-compatible form and its
    // query bytes percent-encoded.
    EXPECT_EQ(catcher.urls[1].toEncoded().toStdString(), "http://xn--bcher-kva.example/?LedgerAt=%C3%84rzte");
}

} // namespace
} // namespace lk

#include "QtDesktopPortTest.moc"
