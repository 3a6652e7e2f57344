#pragma once

#include "core/otp/TotpSetup.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lk {

class AccountRecord;
class CReaderDoc;

// "Two-Factor Code": the current code of the account in the form with the
// seconds it still holds, and the means to give the account a secret (an
// otpauth address or a bare base32 secret, typed, pasted or read from a QR code
// in an image file or on the screen) or to remove it. Nothing is kept until
// Save, which writes the account's file as the form's Save does; a refusal or a
// failed write keeps the dialog open with what was entered.
class TwoFactorDialog final : public QDialog
{
    Q_OBJECT

public:
    // The account as the form shows it now, or null when it shows none any
    // more: the list may be read again while the dialog is open.
    using AccountLookup = std::function<AccountRecord*()>;
    // A picture of each screen.
    using ScreenGrabber = std::function<QList<QImage>()>;

    TwoFactorDialog(CReaderDoc& document, AccountLookup account, QWidget* parent);
    ~TwoFactorDialog() override;

    // Runs the dialog modally until it is closed, in a loop of its own so that
    // it may step aside while the screen is read.
    int Run();

    void SetScreenGrabber(ScreenGrabber grabber) { m_grabScreens = std::move(grabber); }
    // How long the program's windows stay hidden before the screen is read, for
    // the desktop to show what they covered.
    void SetGrabDelay(std::chrono::milliseconds delay) { m_grabDelay = delay; }

    void ReadQrCodeFromImage();
    void ReadQrCodeFromScreen();
    void RemoveSecret();
    void Save();
    // Shows the code as it is now (the timer does it every second).
    void ShowCurrentCode();

private:
    void BuildControls();
    void OnEntryChanged();
    // Puts the first of the texts that holds a two-factor setup into the entry
    // box; says why when none does.
    void UseQrCodeTexts(const std::vector<std::string>& texts, const QString& whereNone);
    // A window hidden while the screens are read, and where and how it stood:
    // shown again, a window manager would place it anew.
    struct SteppedAside
    {
        QPointer<QWidget> window;
        QByteArray geometry;
        Qt::WindowStates state;
    };
    void GrabScreensNow(const QList<SteppedAside>& hidden);
    // What Save would keep: the entry's setup, or the account's (none after Remove).
    const std::optional<TotpSetup>& Chosen() const;
    static const std::optional<TotpSetup> kNone;
    bool EntryRefused() const;
    bool HasChanges() const;
    void UpdateState();
    void ShowProblem(const QString& text);

    CReaderDoc& m_document;
    AccountLookup m_account;
    ScreenGrabber m_grabScreens;
    std::chrono::milliseconds m_grabDelay{400};

    // Whether the account had a secret as the dialog opened, its setup when it
    // makes codes (else why not), and whether Remove was pressed since.
    bool m_hadSecret = false;
    std::optional<TotpSetup> m_stored;
    QString m_storedProblem;
    bool m_removing = false;
    // The entry box's setup when it holds one.
    std::optional<TotpSetup> m_entered;

    QTimer m_ticker;
    QLabel* m_accountName = nullptr;
    QLabel* m_code = nullptr;
    QLabel* m_secondsLeft = nullptr;
    QLabel* m_details = nullptr;
    QLabel* m_state = nullptr;
    QLineEdit* m_entry = nullptr;
    QCheckBox* m_showEntry = nullptr;
    QLabel* m_problem = nullptr;
    QPushButton* m_fromImage = nullptr;
    QPushButton* m_fromScreen = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace lk
