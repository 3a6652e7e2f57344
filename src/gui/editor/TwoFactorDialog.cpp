/*
 * Shows the current time-based code of the account the lookup returns, refreshed by a one-second
 * timer, and lets the user give that account a setup (typed, pasted, or read from a QR code in an
 * image file or on the screens) or remove its secret. The constructor reads the stored secret into
 * m_stored, or the reason it cannot be used into m_storedProblem, and each change of the entry box
 * parses it again into m_entered. Chosen picks the entered setup first, else none after Remove,
 * else the stored one, and UpdateState derives the labels and the enabled buttons from these
 * fields. Save writes through SaveTwoFactorSecret and closes the dialog only when that reports
 * Saved or Unchanged.
 */
#include "gui/editor/TwoFactorDialog.h"

#include "core/document/CReaderDoc.h"
#include "core/document/TwoFactorSave.h"
#include "core/otp/TotpCode.h"
#include "core/otp/TotpSlot.h"
#include "core/otp/TotpUri.h"
#include "core/platform/WipeMemory.h"
#include "core/ports/DesktopPort.h"
#include "core/store/AccountRecord.h"
#include "gui/toolkit/QrCodeImages.h"
#include "gui/toolkit/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace lk {
namespace {

// Longer than any otpauth address an issuer makes; the box takes no more.
constexpr int kMostEntryCharacters = 2048;

// Pairs of a description and its patterns, each part ended by a bar and the whole list by one
// more; ReadQrCodeFromImage hands it to the desktop port's file chooser.
const std::u16string kImageFilter =
    u"Image Files (*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.pgm;*.ppm)|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.pgm;*.ppm|"
    u"All Files (*.*)|*.*||";

// ShowCurrentCode appends ": none" or the spelled digits to this for the code label's accessible
// name.
constexpr const char* kCodeName = "Current two-factor code";

// The digits in two groups, as authenticator apps show them: "123 456".
QString Grouped(const std::string& digits)
{
    const QString text = QString::fromStdString(digits);
    // For an odd count the first group is the shorter: "1234567" gives half 3 and "123 4567";
    // eight digits give "1234 5678".
    const qsizetype half = text.size() / 2;
    return text.left(half) + ' ' + text.mid(half);
}

// Puts a window shown again back where it stood once the window manager has
// placed it anew, as some place every window they map; then goes.
class PlaceKeeper final : public QObject
{
public:
    // Parented to the window, so it is deleted with it should the window go first.
    PlaceKeeper(QWidget& window, QByteArray geometry)
        : QObject(&window), m_window(window), m_geometry(std::move(geometry))
    {
        m_window.installEventFilter(this);
        // A window manager that keeps the place sends no move at all.
        QTimer::singleShot(std::chrono::seconds(2), this, &QObject::deleteLater);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the first move counts; the filter comes off before restoreGeometry so the move that
        // the restore itself causes is not caught again.
        if (watched == &m_window && event->type() == QEvent::Move) {
            m_window.removeEventFilter(this);
            m_window.restoreGeometry(m_geometry);
            deleteLater();
        }
        // The move still reaches the window.
        return false;
    }

private:
    QWidget& m_window;
    QByteArray m_geometry;
};

// The digits one by one, so that a screen reader spells the code out rather
// than reading it as two numbers: "1 2 3 4 5 6".
QString Spelled(const std::string& digits)
{
    QStringList spelled;
    for (const char digit : digits) {
        spelled << QString(QChar::fromLatin1(digit));
    }
    return spelled.join(' ');
}

// The account's names, then how codes are made: issuer "Mail", label "me", 6 digits and 30 s give
// "Mail (me) - 6 digits every 30 s, " and the algorithm's name. A label alone stands without
// brackets; with neither name only the second part is shown.
QString DetailsOf(const TotpSetup& setup)
{
    QString issuer = QString::fromStdString(setup.Issuer);
    if (!setup.Label.empty()) {
        issuer = issuer.isEmpty() ? QString::fromStdString(setup.Label)
                                  : QString("%1 (%2)").arg(issuer, QString::fromStdString(setup.Label));
    }
    const QString making = QString("%1 digits every %2 s, %3")
                               .arg(setup.Digits)
                               .arg(setup.Period)
                               .arg(QString::fromUtf8(TotpAlgorithmName(setup.Algorithm)));
    return issuer.isEmpty() ? making : issuer + " - " + making;
}

} // namespace

// m_grabScreens starts as GrabScreens; SetScreenGrabber may replace it before a screen read.
TwoFactorDialog::TwoFactorDialog(CReaderDoc& document, AccountLookup account, QWidget* parent)
    : QDialog(parent), m_document(document), m_account(std::move(account)), m_grabScreens(GrabScreens)
{
    setObjectName("TwoFactorCode");
    setWindowTitle("Two-Factor Code");
    BuildControls();

    // With no account shown the name stays empty and m_hadSecret false, so the dialog behaves as
    // for an account without a secret.
    if (const AccountRecord* shown = m_account()) {
        m_accountName->setText(ToQString(shown->AccountName.str()));
        m_hadSecret = HasTotpSecret(*shown);
        if (m_hadSecret) {
            TotpReading reading = ReadTotpSecret(*shown);
            // An unreadable secret still counts as had: Remove stays enabled and Save can remove
            // it, while UpdateState shows m_storedProblem.
            if (reading) {
                m_stored = std::move(reading.Setup);
            } else {
                m_storedProblem =
                    "The account's two-factor secret cannot be used: " + QString::fromStdString(reading.Refusal);
            }
        }
    }

    // Each tick recomputes the code, so the digits and seconds left follow the period with nothing
    // else driving them.
    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &TwoFactorDialog::ShowCurrentCode);
    m_ticker.start();
    // Runs once before the first show so the labels and buttons match the fields just read.
    UpdateState();
}

TwoFactorDialog::~TwoFactorDialog()
{
    // The box's text is the secret: it goes with the dialog, not later.
    m_entry->clear();
}

void TwoFactorDialog::BuildControls()
{
    auto* layout = new QVBoxLayout(this);

    m_accountName = new QLabel(this);
    m_accountName->setObjectName("TwoFactorAccount");
    // Account names, QR codes and the reasons quoting them come from others:
    // never read as markup.
    m_accountName->setTextFormat(Qt::PlainText);
    QFont bold = m_accountName->font();
    bold.setBold(true);
    m_accountName->setFont(bold);
    layout->addWidget(m_accountName);

    auto* current = new QGroupBox("Current code", this);
    auto* currentLayout = new QVBoxLayout(current);
    m_code = new QLabel(current);
    m_code->setObjectName("CurrentCode");
    m_code->setAccessibleName(kCodeName);
    // Fixed-pitch and twice the system size, so the grouped digits line up and stand out.
    QFont codeFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    codeFont.setPointSizeF(codeFont.pointSizeF() * 2);
    codeFont.setBold(true);
    m_code->setFont(codeFont);
    // The box keeps its height whether it shows a code or none.
    m_code->setMinimumHeight(QFontMetrics(codeFont).height());
    // Selectable so the code can be copied by mouse.
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_secondsLeft = new QLabel(current);
    m_secondsLeft->setObjectName("SecondsLeft");
    m_details = new QLabel(current);
    m_details->setObjectName("CodeDetails");
    m_details->setTextFormat(Qt::PlainText);
    m_details->setWordWrap(true);
    currentLayout->addWidget(m_code);
    currentLayout->addWidget(m_secondsLeft);
    currentLayout->addWidget(m_details);
    layout->addWidget(current);

    m_state = new QLabel(this);
    m_state->setObjectName("TwoFactorState");
    m_state->setTextFormat(Qt::PlainText);
    m_state->setWordWrap(true);
    layout->addWidget(m_state);

    auto* entryLabel = new QLabel("&Secret key or otpauth:// address:", this);
    m_entry = new QLineEdit(this);
    m_entry->setObjectName("SecretEntry");
    m_entry->setAccessibleName("Secret key or otpauth address");
    // Hidden by default; the Show box switches the echo mode.
    m_entry->setEchoMode(QLineEdit::Password);
    m_entry->setMaxLength(kMostEntryCharacters);
    m_entry->setMinimumWidth(m_entry->fontMetrics().horizontalAdvance(QString(40, 'M')));
    // The buddy makes the label's Alt+S move focus to the entry.
    entryLabel->setBuddy(m_entry);
    m_showEntry = new QCheckBox("Sho&w", this);
    m_showEntry->setObjectName("ShowSecret");
    auto* entryRow = new QHBoxLayout;
    entryRow->addWidget(m_entry, 1);
    entryRow->addWidget(m_showEntry);
    layout->addWidget(entryLabel);
    layout->addLayout(entryRow);

    m_problem = new QLabel(this);
    m_problem->setObjectName("Problem");
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet("color: #b00020;");
    // Hidden until ShowProblem gives it text.
    m_problem->hide();
    layout->addWidget(m_problem);

    const auto makeButton = [this](const char* name, const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        // Not auto-default, so giving one of these buttons focus does not make it the one Enter
        // presses.
        button->setAutoDefault(false);
        return button;
    };
    m_fromImage = makeButton("ReadQrFromImage", "Read QR Code from &Image...");
    m_fromScreen = makeButton("ReadQrFromScreen", "Read QR Code from S&creen");
    m_fromScreen->setToolTip("Reads a QR code shown anywhere on the screens; this program's windows step aside "
                             "for a moment.");
    m_remove = makeButton("RemoveSecret", "&Remove");
    auto* readRow = new QHBoxLayout;
    readRow->addWidget(m_fromImage);
    readRow->addWidget(m_fromScreen);
    readRow->addStretch(1);
    readRow->addWidget(m_remove);
    layout->addLayout(readRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    m_save = buttons->button(QDialogButtonBox::Save);
    m_save->setObjectName("SaveSecret");
    layout->addWidget(buttons);

    connect(m_entry, &QLineEdit::textChanged, this, &TwoFactorDialog::OnEntryChanged);
    connect(m_showEntry, &QCheckBox::toggled, this,
            [this](bool shown) { m_entry->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    connect(m_fromImage, &QPushButton::clicked, this, &TwoFactorDialog::ReadQrCodeFromImage);
    connect(m_fromScreen, &QPushButton::clicked, this, &TwoFactorDialog::ReadQrCodeFromScreen);
    connect(m_remove, &QPushButton::clicked, this, &TwoFactorDialog::RemoveSecret);
    // Accepted only reaches Save, which decides whether to close; Cancel closes at once with
    // nothing written.
    connect(buttons, &QDialogButtonBox::accepted, this, &TwoFactorDialog::Save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int TwoFactorDialog::Run()
{
    // show() and a loop of its own in place of exec(); finished quits the loop, and result() then
    // holds what accept() or reject() set.
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
    return result();
}

// An empty setup with static lifetime, so Chosen can return a reference on every branch.
const std::optional<TotpSetup> TwoFactorDialog::kNone;

const std::optional<TotpSetup>& TwoFactorDialog::Chosen() const
{
    // An entered setup wins even after Remove; RemoveSecret clears the box, so this holds only for
    // text entered after it.
    if (m_entered) {
        return m_entered;
    }
    return m_removing ? kNone : m_stored;
}

bool TwoFactorDialog::EntryRefused() const
{
    // Non-blank text that did not parse; an empty or blank box is not refused.
    return !m_entered && !m_entry->text().trimmed().isEmpty();
}

bool TwoFactorDialog::HasChanges() const
{
    // Remove on an account with no secret changes nothing.
    return m_entered.has_value() || (m_removing && m_hadSecret);
}

void TwoFactorDialog::OnEntryChanged()
{
    const QString text = m_entry->text().trimmed();
    // Cleared before parsing so a setup from earlier text never outlives a failed read.
    m_entered.reset();
    ShowProblem({});
    if (!text.isEmpty()) {
        // Read from bytes wiped at once: the entry changes at every keystroke.
        QByteArray typed = text.toUtf8();
        TotpReading reading = ReadTotpText(std::string_view(typed.constData(), static_cast<std::size_t>(typed.size())));
        WipeMemory(typed.data(), static_cast<std::size_t>(typed.size()));
        if (reading) {
            m_entered = std::move(reading.Setup);
        } else {
            ShowProblem(QString::fromStdString(reading.Refusal));
        }
    }
    UpdateState();
}

void TwoFactorDialog::ShowProblem(const QString& text)
{
    m_problem->setText(text);
    m_problem->setVisible(!text.isEmpty());
}

void TwoFactorDialog::UpdateState()
{
    QString state;
    // Only the first case that holds is shown: entered setup, then removal, then the stored
    // secret's problem, then a missing secret; an account with a working secret gets no line.
    if (m_entered) {
        state = m_hadSecret ? "Save replaces the account's two-factor secret with this one."
                            : "Save gives the account this two-factor secret.";
    } else if (m_removing && m_hadSecret) {
        state = "Save removes the account's two-factor secret.";
    } else if (!m_storedProblem.isEmpty()) {
        state = m_storedProblem;
    } else if (!m_hadSecret) {
        state = "The account has no two-factor code yet: paste its secret key or otpauth:// address, or read "
                "its QR code.";
    }
    m_state->setText(state);
    m_state->setVisible(!state.isEmpty());
    // Remove is enabled to drop a stored secret not yet marked, or to clear text in the box.
    m_remove->setEnabled((m_hadSecret && !m_removing) || !m_entry->text().isEmpty());
    // The same test Save makes before writing.
    m_save->setEnabled(HasChanges() && !EntryRefused());
    const std::optional<TotpSetup>& chosen = Chosen();
    m_details->setText(chosen ? DetailsOf(*chosen) : QString());
    // The code is redrawn now rather than at the next tick.
    ShowCurrentCode();
}

void TwoFactorDialog::ShowCurrentCode()
{
    const std::optional<TotpSetup>& chosen = Chosen();
    // No setup, or one for which ComputeTotpCodeNow yields nothing, shows "No code".
    std::optional<TotpCode> code = chosen ? ComputeTotpCodeNow(*chosen) : std::nullopt;
    if (!code) {
        m_code->setText("No code");
        // The placeholder colour greys the text while there is no code.
        m_code->setForegroundRole(QPalette::PlaceholderText);
        m_code->setAccessibleName(QString("%1: none").arg(kCodeName));
        m_code->setAccessibleDescription(QString());
        m_secondsLeft->clear();
        return;
    }
    m_code->setForegroundRole(QPalette::WindowText);
    m_code->setText(Grouped(code->Digits));
    // A label's given name hides its text from a screen reader: the name and
    // the description carry the code and how long it lasts.
    m_code->setAccessibleName(QString("%1: %2").arg(kCodeName, Spelled(code->Digits)));
    m_code->setAccessibleDescription(QString("%1 seconds left").arg(code->SecondsLeft));
    m_secondsLeft->setText(QString("Next code in %1 s").arg(code->SecondsLeft));
}

void TwoFactorDialog::RemoveSecret()
{
    // Set before clearing: clearing fires textChanged and so OnEntryChanged and UpdateState with
    // the removal already known; the call below covers a box that was already empty, which sends
    // no signal.
    m_removing = true;
    m_entry->clear();
    UpdateState();
}

void TwoFactorDialog::UseQrCodeTexts(const std::vector<std::string>& texts, const QString& whereNone)
{
    if (texts.empty()) {
        ShowProblem(whereNone);
        return;
    }
    // Each text is tried in order; setText fires OnEntryChanged, which parses it again into
    // m_entered.
    for (const std::string& text : texts) {
        if (ReadTotpText(text)) {
            m_entry->setText(QString::fromStdString(text));
            // A code read from a QR code undoes an earlier Remove.
            m_removing = false;
            UpdateState();
            return;
        }
    }
    // No text parsed: the reason shown is the first text's, read once more.
    ShowProblem("The QR code holds no two-factor secret: " +
                QString::fromStdString(ReadTotpText(texts.front()).Refusal));
}

void TwoFactorDialog::ReadQrCodeFromImage()
{
    DesktopPort::FileDialog chooser;
    chooser.filter = kImageFilter;
    // A cancelled chooser leaves everything as it was.
    const std::optional<std::filesystem::path> file = m_document.Desktop().ChooseFileToOpen(ForOpening(chooser));
    if (!file) {
        return;
    }
    QImageReader reader(QString::fromStdString(file->string()));
    // Turns the picture upright by the orientation stored in the file, as phone photos carry it.
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull()) {
        ShowProblem("The image could not be read: " + reader.errorString());
        return;
    }
    const QrCodeTexts texts = ReadQrCodes(picture);
    // The picture shows the secret as plainly as its text.
    picture.fill(0);
    UseQrCodeTexts(texts.Texts(), "No QR code was found in the image.");
}

void TwoFactorDialog::ReadQrCodeFromScreen()
{
    // The code is most likely on a page behind this program's windows: they
    // step aside while the screens are read, and come back at once.
    QList<SteppedAside> hidden;
    // The dialog is a top-level window too, so it hides with the rest.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            // Geometry and state are taken before hiding, while they still describe the shown
            // window.
            hidden.append({window, window->saveGeometry(), window->windowState()});
        }
    }
    for (const SteppedAside& aside : hidden) {
        aside.window->hide();
    }
    // The delay (400 ms unless SetGrabDelay changed it) lets the desktop redraw what the windows
    // covered; the list goes by value into the timer's lambda.
    QTimer::singleShot(m_grabDelay, this, [this, hidden] { GrabScreensNow(hidden); });
}

void TwoFactorDialog::GrabScreensNow(const QList<SteppedAside>& hidden)
{
    // The screens are grabbed before any window comes back.
    QList<QImage> screens = m_grabScreens();
    for (const SteppedAside& aside : hidden) {
        // A window destroyed during the delay reads null through its QPointer and is skipped.
        if (aside.window != nullptr) {
            // A position set by the program is one the window manager keeps.
            aside.window->restoreGeometry(aside.geometry);
            aside.window->setWindowState(aside.state);
            aside.window->show();
            // PlaceKeeper undoes one later placement by the window manager; it deletes itself on
            // the first move or after two seconds.
            new PlaceKeeper(*aside.window, aside.geometry);
        }
    }
    // Brings the dialog ahead of the restored windows so its result is seen.
    raise();
    activateWindow();
    // A desktop that refuses grabs yields null images; one readable screen is enough to go on.
    const bool anyScreen =
        std::any_of(screens.begin(), screens.end(), [](const QImage& screen) { return !screen.isNull(); });
    if (!anyScreen) {
        ShowProblem("The screen could not be read: the desktop does not let programs see it. Save the QR code as "
                    "an image and read it from there.");
        return;
    }
    const QrCodeTexts texts = ReadQrCodesOnScreens(screens);
    // The grabs show the secret as plainly as its text.
    for (QImage& screen : screens) {
        screen.fill(0);
    }
    UseQrCodeTexts(texts.Texts(), "No QR code was found on the screen.");
}

void TwoFactorDialog::Save()
{
    // Save is public as well as reached by the button box, so it repeats the Save button's enable
    // test.
    if (!HasChanges() || EntryRefused()) {
        return;
    }
    // Looked up again: the form may have reread its list since the dialog opened.
    AccountRecord* account = m_account();
    if (account == nullptr) {
        ShowProblem("The account is no longer in the form: nothing was saved.");
        m_save->setEnabled(false);
        return;
    }
    // An empty m_entered here means removal, since HasChanges then passed only through m_removing.
    const TwoFactorSave saved = SaveTwoFactorSecret(m_document, *account, m_entered);
    switch (saved.outcome) {
    case TwoFactorSave::Outcome::Saved:
        m_document.Desktop().ShowStatus(m_entered ? u"The account's two-factor secret was saved."
                                                  : u"The account's two-factor secret was removed.");
        accept();
        return;
    // Nothing to write still closes as accepted.
    case TwoFactorSave::Outcome::Unchanged:
        accept();
        return;
    // The dialog stays open with the reason; the entry is kept.
    case TwoFactorSave::Outcome::Refused:
        ShowProblem(QString::fromStdString(saved.refusal));
        return;
    case TwoFactorSave::Outcome::WriteFailed:
        // The error has been shown; what was entered stays for another try.
        return;
    }
}

} // namespace lk
