#pragma once

#include "gui/toolkit/WaitCursor.h"

#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace lk {

// Shows, for as long as it lives, that a key is being derived from a master
// password: the wait cursor, and a small window with a moving bar and a line
// that says so. Deriving takes a second or two on purpose, during which the
// window cannot answer; without a sign it would look frozen.
class KeyDerivationNotice
{
public:
    static constexpr const char* kDeriving = "Deriving the key from the master password...";

    // `over` is the window the notice stands over; null stands on its own.
    explicit KeyDerivationNotice(QWidget* over, const QString& text = kDeriving);
    ~KeyDerivationNotice();
    KeyDerivationNotice(const KeyDerivationNotice&) = delete;
    KeyDerivationNotice& operator=(const KeyDerivationNotice&) = delete;

    // The notice on show (tests read it).
    QProgressDialog* Window() const { return m_window.get(); }

private:
    WaitCursor m_wait;
    std::unique_ptr<QProgressDialog> m_window;
};

} // namespace lk
