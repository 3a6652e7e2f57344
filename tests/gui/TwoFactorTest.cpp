// Two-factor codes in the window: the dialog that sets up or removes an
// account's secret (typed, pasted, or read from a QR code in an image file or on
// the screen) and shows its code, and the copy of the current code.
#include "AppFixture.h"
#include "core/document/CReaderDoc.h"
#include "core/otp/TotpSlot.h"
#include "core/otp/TotpUri.h"
#include "core/platform/UserName.h"
#include "gui/editor/TwoFactorDialog.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/QrCodeImages.h"
#include "gui/toolkit/SecretClipboard.h"
#include "support/QrPicture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <memory>

namespace lk::test {
namespace {

// An authenticator URI with a label, a secret and an issuer. SetUp gives it to Bank, and the "Uri"
// entry case expects its secret and the issuer "Example" to be stored.
constexpr const char* kSecretUri = "otpauth://totp/Example:anna?secret=JBFHX9CSUMMI2IFV&issuer=Example";

// Copies the fixture picture into a grey image one row at a time, taking `width` bytes from offset
// `row * width` for each row. Going row by row through `scanLine` matters because a QImage row can
// be padded past `width` bytes, so one bulk copy would shift later rows. Reading the result must
// give `kFixtureQrText`, as the reader test at the end checks.
QImage FixtureQrImage()
{
    QrPicture picture = DrawFixtureQrCode({});
    QImage image(static_cast<int>(picture.width), static_cast<int>(picture.height), QImage::Format_Grayscale8);
    for (int row = 0; row < image.height(); ++row) {
        std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(row * picture.width), picture.width,
                    image.scanLine(row));
    }
    return image;
}

// The code's dark modules on a transparent background, as some sites offer it.
QImage TransparentQrImage()
{
    // Converting to ARGB32 first gives the image an alpha channel, which a grey image lacks.
    QImage image = FixtureQrImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Light pixels (grey above 128) become fully transparent black. A reader that ignored
            // alpha would see a wholly black image, which is what the "TransparentBackground" case
            // guards against.
            if (qGray(image.pixel(x, y)) > 128) {
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
            }
        }
    }
    return image;
}

// Fixture shared by the dialog and copy tests. SetUp writes Mail (a password, no secret) and Bank
// (with the `kSecretUri` secret) before any test starts the app. The helpers open the dialog over
// the form, look up its widgets by object name, and reread accounts straight from their files.
class TwoFactorTest : public AppFixture
{
protected:
    void SetUp() override
    {
        // Emptying the clipboard first means clipboard checks see only what the test itself
        // copied.
        QGuiApplication::clipboard()->clear();
        AccountFixture mail = Named(u"Mail");
        mail.password = "s3cret";
        WriteAccount(mail);
        WriteAccountWithSecret(Named(u"Bank"), kSecretUri);
    }

    // Parses `uri`, puts the resulting setup into a fresh record and saves it through a document
    // of its own, straight to the store. The `ASSERT_FALSE` expects `StoreTotpSecret` to return an
    // empty or false result when it succeeds. An `ASSERT` failure here returns only from this
    // helper, not from the calling test.
    void WriteAccountWithSecret(const AccountFixture& account, const char* uri)
    {
        CReaderDoc writer(DocumentContext{folders, CurrentUserName(), &desktop, nullptr});
        AccountRecord record = MakeRecord(account);
        const TotpReading reading = ReadTotpText(uri);
        // On failure, the reader's refusal text is printed as the reason.
        ASSERT_TRUE(reading) << reading.Refusal;
        ASSERT_FALSE(StoreTotpSecret(record, *reading.Setup));
        ASSERT_TRUE(writer.Store().SaveAccount(record));
    }

    void StartShowing(std::u16string_view name)
    {
        StartApp();
        SelectInTab(1, name);
        // Every test that starts this way needs the form to hold the selected account.
        ASSERT_NE(Form().ShownRecordInList(), nullptr);
    }

    // The lambda returns whatever record the form shows at the moment it is called, not a record
    // fixed when the dialog is built.
    std::unique_ptr<TwoFactorDialog> OpenDialog()
    {
        auto dialog = std::make_unique<TwoFactorDialog>(
            Document(), [this] { return Form().ShownRecordInList(); }, &Form());
        dialog->show();
        return dialog;
    }

    template <class Widget> static Widget* Find(const QWidget& dialog, const char* name)
    {
        auto* widget = dialog.findChild<Widget*>(name);
        // `EXPECT` rather than `ASSERT`, because googletest's `ASSERT` macros only work in
        // functions returning void. A missing widget is logged with its object name, and nullptr
        // is returned.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // The account as its file now holds it.
    AccountRecord Stored(std::u16string_view name)
    {
        // Loads every account from disk through a separate document and returns a copy of the
        // first one whose name matches. With no match it records a failure and returns a default
        // record.
        CReaderDoc reader(DocumentContext{folders, CurrentUserName(), &desktop, nullptr});
        AccountList list;
        reader.Store().LoadAllAccounts(list);
        for (int i = 0; i < list.GetCount(); ++i) {
            if (list.GetAt(i)->AccountName.str() == name) {
                return *list.GetAt(i);
            }
        }
        ADD_FAILURE() << "no account file for the account";
        return {};
    }

    static std::string StoredSecret(const AccountRecord& account)
    {
        // Yields an empty string both when the record has no secret and when its secret cannot be
        // read, so a comparison against a real secret fails in either case.
        const TotpReading reading = ReadTotpSecret(account);
        return reading ? reading.Setup->Secret : std::string();
    }

    static QString ClipboardText() { return QGuiApplication::clipboard()->text(); }
};

// The code as the dialog shows it: two groups of digits.
const QRegularExpression kShownCode(R"(^\d{3} \d{3}$)");

// One typed entry: `name` names the test, `typed` goes into the secret box, and `secret` and
// `issuer` are what the saved account must then hold.
struct EntryCase
{
    const char* name;
    const char* typed;
    std::string secret;
    std::string issuer;
};

// googletest prints a parameter through this overload, so failures show the case name rather than
// a byte dump of the struct.
void PrintTo(const EntryCase& entry, std::ostream* out)
{
    *out << entry.name;
}

class TwoFactorEntryTest : public TwoFactorTest, public testing::WithParamInterface<EntryCase>
{};

TEST_P(TwoFactorEntryTest, SaveGivesTheAccountTheSecret)
{
    StartShowing(u"Mail");
    const auto dialog = OpenDialog();
    auto* save = Find<QPushButton>(*dialog, "SaveSecret");
    // With an empty entry there is nothing to save and no code to show.
    EXPECT_FALSE(save->isEnabled()) << "nothing to save yet";
    EXPECT_EQ(Find<QLabel>(*dialog, "CurrentCode")->text(), "No code");

    // `setText` emits `textChanged`, so the dialog rereads the entry at once and the code label
    // can be checked on the very next line, without key events.
    Find<QLineEdit>(*dialog, "SecretEntry")->setText(GetParam().typed);
    EXPECT_TRUE(Find<QLabel>(*dialog, "CurrentCode")->text().contains(kShownCode));
    EXPECT_TRUE(Find<QLabel>(*dialog, "SecondsLeft")->text().startsWith("Next code in "));
    ASSERT_TRUE(save->isEnabled());
    save->click();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const AccountRecord stored = Stored(u"Mail");
    EXPECT_EQ(StoredSecret(stored), GetParam().secret);
    EXPECT_EQ(ReadTotpSecret(stored).Setup->Issuer, GetParam().issuer);
    // The secret adds a slot to the account: 4 here, while removing Bank's secret leaves 3.
    EXPECT_EQ(stored.SlotCount, 4u);
    EXPECT_EQ(stored.Slots[kPasswordSlot].Value.str(), "s3cret") << "the rest of the account stays";
    // The form's shown record must be replaced by the saved one, not left as the copy from before
    // Save.
    EXPECT_TRUE(HasTotpSecret(*Form().ShownRecordInList())) << "the shown account is the saved one";
}

// "BareSecret" expects lowercase, space-grouped text to be stored in upper case without spaces and
// with no issuer. "UriWithEncodedIssuer" expects the issuer of the fixture text to be stored as
// "Example Bank". The last argument turns each case's name into its test name suffix.
INSTANTIATE_TEST_SUITE_P(Entries, TwoFactorEntryTest,
                         testing::Values(EntryCase{"Uri", kSecretUri, "JBFHX9CSUMMI2IFV", "Example"},
                                         EntryCase{"BareSecret", "jbsw y3dp ehpk 3pxp", "JBFHX9CSUMMI2IFV", ""},
                                         EntryCase{"UriWithEncodedIssuer", kFixtureQrText.data(), "JBFHX9CSUMMI2IFV",
                                                   "Example Bank"}),
                         [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

TEST_F(TwoFactorTest, AnUnreadableEntryIsRefusedWithItsReason)
{
    StartShowing(u"Mail");
    const auto dialog = OpenDialog();
    // A counter-based (hotp) URI, which this dialog is expected to refuse.
    Find<QLineEdit>(*dialog, "SecretEntry")->setText("otpauth://hotp/x?secret=JBFHX9CSUMMI2IFV&counter=1");
    EXPECT_FALSE(Find<QPushButton>(*dialog, "SaveSecret")->isEnabled());
    EXPECT_FALSE(Find<QLabel>(*dialog, "Problem")->isHidden());
    EXPECT_FALSE(Find<QLabel>(*dialog, "Problem")->text().isEmpty());
    // Emptying the entry hides the problem again; an empty entry is not treated as an error.
    Find<QLineEdit>(*dialog, "SecretEntry")->clear();
    EXPECT_TRUE(Find<QLabel>(*dialog, "Problem")->isHidden());
}

TEST_F(TwoFactorTest, TheSecretIsMaskedUntilShown)
{
    StartShowing(u"Mail");
    const auto dialog = OpenDialog();
    auto* entry = Find<QLineEdit>(*dialog, "SecretEntry");
    EXPECT_EQ(entry->echoMode(), QLineEdit::Password);
    Find<QCheckBox>(*dialog, "ShowSecret")->setChecked(true);
    EXPECT_EQ(entry->echoMode(), QLineEdit::Normal);
}

// Bank already holds a secret, so the dialog opens with a live code. Its details are expected to
// show the URI's issuer and, since the URI names no digit count or period, 6 digits every 30 s.
TEST_F(TwoFactorTest, TheDialogShowsTheAccountsCodeAndTicks)
{
    StartShowing(u"Bank");
    const auto dialog = OpenDialog();
    EXPECT_TRUE(Find<QLabel>(*dialog, "CurrentCode")->text().contains(kShownCode));
    EXPECT_TRUE(Find<QLabel>(*dialog, "CodeDetails")->text().startsWith("Example - 6 digits every 30 s"));
    // A screen reader hears the digits and the seconds left, not the label's fixed name alone.
    QAccessibleInterface* code = QAccessible::queryAccessibleInterface(Find<QLabel>(*dialog, "CurrentCode"));
    ASSERT_NE(code, nullptr);
    // The accessible name spells the code out digit by digit. For a shown code "123 456", `digits`
    // is "123456", splitting on "" with `SkipEmptyParts` gives each character, and joining with
    // spaces gives "1 2 3 4 5 6".
    const QString digits = Find<QLabel>(*dialog, "CurrentCode")->text().remove(' ');
    EXPECT_EQ(code->text(QAccessible::Name),
              "Current two-factor code: " + QStringList(digits.split("", Qt::SkipEmptyParts)).join(' '));
    EXPECT_TRUE(code->text(QAccessible::Description).contains(QRegularExpression(R"(^\d+ seconds left$)")));
    // The countdown follows the clock: a second later it reads a second less
    // (or a whole new period).
    const QString before = Find<QLabel>(*dialog, "SecondsLeft")->text();
    // Polls, processing events, for up to 5000 ms until the countdown text changes; a
    // once-a-second countdown must change well within that time.
    QTRY_VERIFY_WITH_TIMEOUT(Find<QLabel>(*dialog, "SecondsLeft")->text() != before, 5000);
    // Nothing was changed, so there is still nothing to save.
    EXPECT_FALSE(Find<QPushButton>(*dialog, "SaveSecret")->isEnabled());
}

TEST_F(TwoFactorTest, RemoveTakesTheSecretOutOnSave)
{
    StartShowing(u"Bank");
    const auto dialog = OpenDialog();
    auto* remove = Find<QPushButton>(*dialog, "RemoveSecret");
    ASSERT_TRUE(remove->isEnabled());
    // Remove only stages the removal: the code and state labels change, but the file is written
    // only by Save.
    remove->click();
    EXPECT_EQ(Find<QLabel>(*dialog, "CurrentCode")->text(), "No code");
    EXPECT_EQ(Find<QLabel>(*dialog, "TwoFactorState")->text(), "Save removes the account's two-factor secret.");
    EXPECT_TRUE(HasTotpSecret(Stored(u"Bank"))) << "nothing is written before Save";
    Find<QPushButton>(*dialog, "SaveSecret")->click();

    const AccountRecord stored = Stored(u"Bank");
    EXPECT_FALSE(HasTotpSecret(stored));
    EXPECT_EQ(stored.SlotCount, 3u);
    // The status text is recorded by the scripted desktop, whose last entry is checked.
    EXPECT_EQ(desktop.statuses.back(), u"The account's two-factor secret was removed.");
}

TEST_F(TwoFactorTest, ASaveKeepsAChangeThatArrivedWhileTheDialogWasOpen)
{
    StartShowing(u"Mail");
    // The zero-delay timer fires once the event loop runs, which here is while the command's
    // dialog is showing. It finds that visible dialog among the top-level widgets and drives it
    // from inside.
    QTimer::singleShot(0, [this] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<TwoFactorDialog*>(window);
            if (dialog == nullptr || !dialog->isVisible()) {
                continue;
            }
            // A sync brings a new password from another machine.
            AccountRecord elsewhere = Stored(u"Mail");
            elsewhere.Slots[kPasswordSlot].Value = "changed";
            CReaderDoc writer(DocumentContext{folders, CurrentUserName(), &desktop, nullptr});
            EXPECT_TRUE(writer.Store().SaveAccount(elsewhere));
            dialog->findChild<QLineEdit*>("SecretEntry")->setText(kSecretUri);
            dialog->findChild<QPushButton*>("SaveSecret")->click();
        }
    });
    EXPECT_TRUE(Command(cmd::kTwoFactorCode));

    const AccountRecord stored = Stored(u"Mail");
    EXPECT_EQ(stored.Slots[kPasswordSlot].Value.str(), "changed");
    EXPECT_EQ(StoredSecret(stored), "JBFHX9CSUMMI2IFV");
    // The form must be refreshed from what was written, not keep showing the old password.
    EXPECT_EQ(Form().ReadBoxes().password, u"changed") << "the form shows what was written";
}

TEST_F(TwoFactorTest, CancelKeepsTheAccountAsItWas)
{
    StartShowing(u"Bank");
    const auto dialog = OpenDialog();
    // A staged removal followed by Cancel writes nothing, so the secret stays in the file.
    Find<QPushButton>(*dialog, "RemoveSecret")->click();
    dialog->reject();
    EXPECT_EQ(StoredSecret(Stored(u"Bank")), "JBFHX9CSUMMI2IFV");
}

struct ImageCase
{
    const char* name;
    // A function that builds the picture, so each case draws a fresh image when the test runs.
    QImage (*picture)();
};

void PrintTo(const ImageCase& image, std::ostream* out)
{
    *out << image.name;
}

class TwoFactorImageTest : public TwoFactorTest, public testing::WithParamInterface<ImageCase>
{};

TEST_P(TwoFactorImageTest, AQrCodeInAnImageFileFillsTheEntry)
{
    const std::filesystem::path file = temp.path() / "code.png";
    ASSERT_TRUE(GetParam().picture().save(QString::fromStdString(file.string()), "PNG"));
    StartShowing(u"Mail");
    const auto dialog = OpenDialog();
    // The scripted file dialog will hand back this path as the user's choice.
    desktop.chosenFiles = {file};
    Find<QPushButton>(*dialog, "ReadQrFromImage")->click();

    // Exactly one open-file dialog must have been asked for, and it must require the chosen file
    // to exist.
    ASSERT_EQ(desktop.openDialogs.size(), 1u);
    EXPECT_TRUE(desktop.openDialogs.front().fileMustExist);
    EXPECT_EQ(Find<QLineEdit>(*dialog, "SecretEntry")->text().toStdString(), kFixtureQrText);
    Find<QPushButton>(*dialog, "SaveSecret")->click();
    EXPECT_EQ(ReadTotpSecret(Stored(u"Mail")).Setup->Issuer, "Example Bank");
}

INSTANTIATE_TEST_SUITE_P(Images, TwoFactorImageTest,
                         testing::Values(ImageCase{"Grey", FixtureQrImage},
                                         ImageCase{"TransparentBackground", TransparentQrImage}),
                         [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

TEST_F(TwoFactorTest, AnImageWithoutACodeOrNoImageAtAllSaysSo)
{
    // Two failures are checked in turn: a white PNG holding no code, and a file named .png that
    // holds five text bytes and so cannot be decoded as an image. Either way the entry must stay
    // empty.
    const std::filesystem::path blank = temp.path() / "blank.png";
    QImage white(64, 64, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(QString::fromStdString(blank.string()), "PNG"));
    const std::filesystem::path text = temp.path() / "notes.png";
    WriteBytes(text, {'n', 'o', 't', 'e', 's'});
    StartShowing(u"Mail");
    const auto dialog = OpenDialog();

    desktop.chosenFiles = {blank};
    Find<QPushButton>(*dialog, "ReadQrFromImage")->click();
    EXPECT_EQ(Find<QLabel>(*dialog, "Problem")->text(), "No QR code was found in the image.");
    desktop.chosenFiles = {text};
    Find<QPushButton>(*dialog, "ReadQrFromImage")->click();
    EXPECT_TRUE(Find<QLabel>(*dialog, "Problem")->text().startsWith("The image could not be read: "));
    EXPECT_TRUE(Find<QLineEdit>(*dialog, "SecretEntry")->text().isEmpty());
}

TEST_F(TwoFactorTest, AQrCodeOnTheScreenFillsTheEntryWithTheWindowsBackAfterwards)
{
    StartShowing(u"Mail");
    const auto dialog = OpenDialog();
    // Moving the frame by (37, 41) and enlarging it by (23, 19) gives it a place of its own, so
    // the check after the grab can tell whether it was restored.
    Frame().setGeometry(QRect(QPoint(37, 41), Frame().size() + QSize(23, 19)));
    const QRect place = Frame().geometry();
    bool windowHidden = false;
    dialog->SetGrabDelay(std::chrono::milliseconds(0));
    // The grabber records whether both the frame and the dialog were hidden at the moment of the
    // grab. It returns a null image first and then an 800 by 600 grey screen with the code drawn
    // at (300, 200), so the reader has to skip the empty screen and search the next.
    dialog->SetScreenGrabber([&] {
        windowHidden = !Frame().isVisible() && !dialog->isVisible();
        QImage screen(800, 600, QImage::Format_RGB32);
        screen.fill(Qt::darkGray);
        QPainter(&screen).drawImage(QPoint(300, 200), FixtureQrImage());
        return QList<QImage>{QImage(), screen};
    });
    Find<QPushButton>(*dialog, "ReadQrFromScreen")->click();
    // The reading finishes after the click has returned, so this check polls until the entry is
    // filled.
    QTRY_COMPARE(Find<QLineEdit>(*dialog, "SecretEntry")->text().toStdString(), std::string(kFixtureQrText));
    EXPECT_TRUE(windowHidden) << "the program's windows step aside while the screen is read";
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(Frame().geometry(), place) << "and come back where they stood";
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(TwoFactorTest, AScreenThatCannotBeReadSaysSo)
{
    StartShowing(u"Mail");
    const auto dialog = OpenDialog();
    dialog->SetGrabDelay(std::chrono::milliseconds(0));
    // Every screen comes back empty, which must be reported as unreadable, with the dialog shown
    // again afterwards.
    dialog->SetScreenGrabber([] { return QList<QImage>{QImage()}; });
    Find<QPushButton>(*dialog, "ReadQrFromScreen")->click();
    QTRY_VERIFY(Find<QLabel>(*dialog, "Problem")->text().startsWith("The screen could not be read"));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(TwoFactorTest, TheCommandIsOfferedOnlyForAShownAccount)
{
    StartApp();
    // With no account shown, the form does not take the command.
    EXPECT_FALSE(Form().Handles(cmd::kTwoFactorCode));
    SelectInTab(1, u"Mail");
    EXPECT_TRUE(Form().Handles(cmd::kTwoFactorCode));
    // The menu's command opens the dialog over the form.
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<TwoFactorDialog*>(window); dialog != nullptr && dialog->isVisible()) {
                EXPECT_EQ(dialog->findChild<QLabel*>("TwoFactorAccount")->text(), "Mail");
                // Rejecting the dialog closes it, so the `Command` call below can return.
                dialog->reject();
            }
        }
    });
    EXPECT_TRUE(Command(cmd::kTwoFactorCode));
}

TEST_F(TwoFactorTest, CopyTwoFactorCodeCopiesTheCurrentCodeAsASecret)
{
    StartShowing(u"Bank");
    ASSERT_TRUE(Frame().Handles(cmd::kCopyTwoFactorCode));
    ASSERT_TRUE(Command(cmd::kCopyTwoFactorCode));
    const QString code = ClipboardText();
    EXPECT_TRUE(QRegularExpression(R"(^\d{6}$)").match(code).hasMatch()) << code.toStdString();
    // The clipboard's MIME data must carry the password-manager hint set to "secret" alongside the
    // code.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("x-kde-passwordManagerHint"), "secret");
    EXPECT_EQ(Frame().statusBar()->currentMessage(),
              QString("Two-factor code %1 copied; the clipboard clears in 10 s.").arg(code));
    // `Tick` drives the clearing countdown by hand instead of waiting ten real seconds. The bound
    // of 100 ends the loop if the clear never comes, and the next check then fails.
    for (int i = 0; i < 100 && Frame().Clipboard().IsClearPending(); ++i) {
        Frame().Clipboard().Tick();
    }
    EXPECT_TRUE(ClipboardText().isEmpty());
}

TEST_F(TwoFactorTest, TheCodeIsClearedAfterItsPeriodWhenThatIsSooner)
{
    // Writes the clear-delay setting under the application's settings names, so later copies in
    // this test read the new value.
    QSettings settings("Local AppWizard-Generated Applications", "LedgerKeeper");
    WriteAccountWithSecret(Named(u"Quick"), "otpauth://totp/q?secret=JBFHX9CSUMMI2IFV&period=5");
    StartShowing(u"Quick");
    ASSERT_TRUE(Command(cmd::kCopyTwoFactorCode));
    // The clear time is the smaller of the delay and the code's period. With the 10 s delay from
    // the message above and a 5 s period, that gives min(10, 5) = 5.
    EXPECT_EQ(Frame().Clipboard().RemainingSeconds(), 5);
    // A delay of 0 never clears a password, but a code is worth nothing after its period.
    settings.setValue(SecretClipboard::kClearDelayKey, 0);
    ASSERT_TRUE(Command(cmd::kCopyTwoFactorCode));
    // A delay of 0 still gives 5, the period. A delay of 3 then gives min(3, 5) = 3.
    EXPECT_EQ(Frame().Clipboard().RemainingSeconds(), 5);
    settings.setValue(SecretClipboard::kClearDelayKey, 3);
    ASSERT_TRUE(Command(cmd::kCopyTwoFactorCode));
    EXPECT_EQ(Frame().Clipboard().RemainingSeconds(), 3);
}

TEST_F(TwoFactorTest, CopyIsOfferedOnlyForAnAccountWithASecret)
{
    // A secret damaged in its file (by hand, by another program) makes no code.
    CReaderDoc writer(DocumentContext{folders, CurrentUserName(), &desktop, nullptr});
    AccountRecord damaged = MakeRecord(Named(u"Damaged"));
    ASSERT_FALSE(StoreTotpSecret(damaged, *ReadTotpText(kSecretUri).Setup));
    // After a valid secret is stored, its slot is overwritten with text that does not read as a
    // secret, so the account has a secret slot but no code.
    damaged.Slots[kTotpSlot].Value = "JBSW1Y3DP";
    ASSERT_TRUE(writer.Store().SaveAccount(damaged));

    StartApp();
    EXPECT_FALSE(Frame().Handles(cmd::kCopyTwoFactorCode)) << "no account";
    SelectInTab(1, u"Mail");
    EXPECT_FALSE(Frame().Handles(cmd::kCopyTwoFactorCode)) << "no secret";
    SelectInTab(1, u"Damaged");
    EXPECT_FALSE(Frame().Handles(cmd::kCopyTwoFactorCode)) << "a damaged secret";
    SelectInTab(1, u"Bank");
    EXPECT_TRUE(Frame().Handles(cmd::kCopyTwoFactorCode));
}

TEST_F(TwoFactorTest, TextFromElsewhereIsShownAsWrittenNeverAsMarkup)
{
    // An account name holding markup, and an issuer holding percent-encoded markup.
    WriteAccountWithSecret(Named(u"<b>Bold</b>"), "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&issuer=%3Ci%3EI%3C%2Fi%3E");
    StartShowing(u"<b>Bold</b>");
    const auto dialog = OpenDialog();
    Find<QLineEdit>(*dialog, "SecretEntry")->setText("otpauth://totp/x?secret=<img src=x>");
    // Each of the four labels that can hold outside text must be set to plain text, so tags are
    // shown as written rather than rendered.
    for (const char* name : {"TwoFactorAccount", "CodeDetails", "TwoFactorState", "Problem"}) {
        const auto* label = Find<QLabel>(*dialog, name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
    }
    EXPECT_EQ(Find<QLabel>(*dialog, "TwoFactorAccount")->text(), "<b>Bold</b>");
}

TEST_F(TwoFactorTest, TheTreesContextMenuCopiesTheCodeOfTheItemUnderIt)
{
    StartApp();
    const QModelIndex bank = ItemNamed(*Pane().FrequencyTree(), u"Bank");
    const QModelIndex mail = ItemNamed(*Pane().FrequencyTree(), u"Mail");
    ASSERT_TRUE(bank.isValid());
    ASSERT_TRUE(mail.isValid());
    // Returns the first action whose data is the copy command's id, or nullptr. The cast makes
    // both returns the same type, which the lambda's deduced return type needs.
    const auto actionIn = [](const QMenu& menu) {
        for (QAction* action : menu.actions()) {
            if (action->data().toInt() == cmd::kCopyTwoFactorCode) {
                return action;
            }
        }
        return static_cast<QAction*>(nullptr);
    };
    const auto bankMenu = Pane().MakeItemMenu(CAccountTree::RecordOf(bank));
    const auto mailMenu = Pane().MakeItemMenu(CAccountTree::RecordOf(mail));
    ASSERT_NE(actionIn(*bankMenu), nullptr);
    EXPECT_TRUE(actionIn(*bankMenu)->isEnabled());
    // Mail has no secret, so its menu shows the copy action disabled rather than leaving it out.
    EXPECT_FALSE(actionIn(*mailMenu)->isEnabled());

    // Copies Bank's code straight from the tree item, without opening the account in the form.
    Pane().RunItemCommand(*Pane().FrequencyTree(), bank, cmd::kCopyTwoFactorCode);
    EXPECT_TRUE(QRegularExpression(R"(^\d{6}$)").match(ClipboardText()).hasMatch());
    EXPECT_TRUE(Frame().Clipboard().IsClearPending());
    EXPECT_EQ(Form().ShownAccount(), nullptr) << "copying opens nothing";
}

TEST(QrCodeImages, ReadsTheFixtureInEveryPixelFormat)
{
    for (const QImage::Format format :
         {QImage::Format_Grayscale8, QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_Mono}) {
        // The reader must find the code whatever the pixel layout, including 1-bit Mono, and must
        // find it exactly once.
        const QrCodeTexts texts = ReadQrCodes(FixtureQrImage().convertToFormat(format));
        ASSERT_EQ(texts.Texts().size(), 1u) << format;
        EXPECT_EQ(texts.Texts().front(), kFixtureQrText);
    }
    // A null image yields no texts at all.
    EXPECT_TRUE(ReadQrCodes(QImage()).empty());
}

} // namespace
} // namespace lk::test
