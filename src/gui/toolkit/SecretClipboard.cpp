/*
 * Publishes copied text to the clipboard, and to the X selection where there is one, and runs a
 * one-second countdown that clears a secret. The secret, its label and the seconds left stay in
 * the object between calls: Tick reads them, while ClearIfUnchanged and Forget reset them. Each
 * new copy first clears the pending secret, so one countdown runs at a time.
 */
#include "gui/toolkit/SecretClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSettings>
#include <algorithm>

namespace lk {
namespace {

// The mark that KDE's Klipper and other clipboard managers read as "keep no
// history of this".
constexpr const char* kPasswordHintType = "x-kde-passwordManagerHint";

QMimeData* MakeMimeData(const QString& text, bool secret)
{
    auto* data = new QMimeData;
    data->setText(text);
    if (secret) {
        data->setData(kPasswordHintType, QByteArrayLiteral("secret"));
    }
    return data;
}

bool Holds(QClipboard::Mode mode, const QString& text)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    return data != nullptr && data->hasText() && data->text() == text;
}

QString CountdownText(const QString& what, int seconds)
{
    return QString("%1 copied; the clipboard clears in %2 s.").arg(what).arg(seconds);
}

} // namespace

SecretClipboard::SecretClipboard(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &SecretClipboard::Tick);
}

SecretClipboard::~SecretClipboard()
{
    ClearIfUnchanged();
}

int SecretClipboard::ClearDelaySeconds()
{
    // The program's settings (organisation and application as the update check uses).
    QSettings settings("Local AppWizard-Generated Applications", "LedgerKeeper");
    bool ok = false;
    // A stored value that is not a number, or is negative, falls back to the default of 10
    // seconds; 0 is kept.
    const int seconds = settings.value(kClearDelayKey, kDefaultClearDelay).toInt(&ok);
    return ok && seconds >= 0 ? seconds : kDefaultClearDelay;
}

void SecretClipboard::Publish(const QString& text, bool secret)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard takes ownership of the data.
    clipboard->setMimeData(MakeMimeData(text, secret), QClipboard::Clipboard);
    if (clipboard->supportsSelection()) {
        clipboard->setMimeData(MakeMimeData(text, secret), QClipboard::Selection);
    }
}

void SecretClipboard::CopySecret(const QString& text)
{
    CopyCleared(text, ClearDelaySeconds(), "Password");
}

void SecretClipboard::CopyCode(const QString& code, int periodSeconds)
{
    const int delay = ClearDelaySeconds();
    // Example: a 30-second code with the default 10-second delay clears after 10 s, and with a
    // delay of 60 or 0 it clears after 30 s. A period below 1 still gives 1 s.
    const int seconds = delay > 0 && delay < periodSeconds ? delay : std::max(periodSeconds, 1);
    CopyCleared(code, seconds, "Two-factor code " + code);
}

void SecretClipboard::CopyCleared(const QString& text, int seconds, const QString& what)
{
    // The previous secret is cleared first, so any new copy, even an empty one, ends the countdown
    // still running.
    ClearIfUnchanged();
    if (text.isEmpty()) {
        return;
    }
    Publish(text, true);
    m_secret = text;
    m_what = what;
    m_remaining = seconds;
    // A delay of 0 publishes the secret but starts no timer: it stays until it is replaced or the
    // destructor clears it.
    if (m_remaining > 0) {
        m_timer.start();
        emit StatusMessage(CountdownText(m_what, m_remaining));
    } else {
        emit StatusMessage(m_what + " copied.");
    }
}

void SecretClipboard::CopyPlain(const QString& text, const QString& what)
{
    ClearIfUnchanged();
    if (text.isEmpty()) {
        return;
    }
    Publish(text, false);
    emit StatusMessage(what + " copied.");
}

void SecretClipboard::Tick()
{
    if (m_secret.isEmpty()) {
        m_timer.stop();
        return;
    }
    if (!Holds(QClipboard::Clipboard, m_secret)) {
        // Something else was copied meanwhile: nothing to clear any more, and
        // the countdown no longer holds.
        Forget();
        emit StatusMessage(QString());
        return;
    }
    // Example: with 10 seconds the first tick shows 9, and the tenth reaches 0 and clears.
    --m_remaining;
    if (m_remaining > 0) {
        emit StatusMessage(CountdownText(m_what, m_remaining));
        return;
    }
    ClearIfUnchanged();
    emit StatusMessage("Clipboard cleared.");
}

bool SecretClipboard::ClearIfUnchanged()
{
    if (m_secret.isEmpty()) {
        return false;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        // The selection is checked only where the platform has one, and each mode is cleared only
        // while it still holds the same text.
        if ((mode == QClipboard::Clipboard || clipboard->supportsSelection()) && Holds(mode, m_secret)) {
            clipboard->clear(mode);
        }
    }
    Forget();
    return true;
}

void SecretClipboard::Forget()
{
    m_timer.stop();
    // Zeros are written over this string's characters before clear() releases them.
    m_secret.fill(QChar(0));
    m_secret.clear();
    m_what.fill(QChar(0));
    m_what.clear();
    m_remaining = 0;
}

} // namespace lk
