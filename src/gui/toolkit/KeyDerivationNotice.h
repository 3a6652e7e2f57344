#pragma once

#include "gui/toolkit/WaitCursor.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QProgressDialog;
class QWidget;

namespace lk {

// Shows, for as long as it lives, that a key is being derived from a master
// password: the wait cursor, and a small window with a moving bar and a line
// that says so. Deriving takes a second or more on purpose; Run does the work
// on a thread of its own so that the notice and the windows behind it stay
// painted meanwhile, rather than an empty frame that looks frozen.
class KeyDerivationNotice
{
public:
    static constexpr const char* kDeriving = "Deriving the key from the master password...";

    // `over` is the window the notice stands over; null stands on its own.
    explicit KeyDerivationNotice(QWidget* over, const QString& text = kDeriving);
    ~KeyDerivationNotice();
    KeyDerivationNotice(const KeyDerivationNotice&) = delete;
    KeyDerivationNotice& operator=(const KeyDerivationNotice&) = delete;

    // Runs `work` on another thread and returns what it returns; the windows
    // repaint in the meantime, while clicks, keys and file notices wait until
    // it is done. The work must not touch a widget, nor anything that the
    // window's timers may touch: the window's documents stay out of it.
    template <typename Work> std::invoke_result_t<Work&> Run(Work work) const
    {
        std::optional<std::invoke_result_t<Work&>> result;
        RunAside([&] { result.emplace(work()); });
        return std::move(*result);
    }

    // The notice on show (tests read it).
    QProgressDialog* Window() const { return m_window.get(); }

private:
    void RunAside(const std::function<void()>& work) const;

    WaitCursor m_wait;
    std::unique_ptr<QProgressDialog> m_window;
};

} // namespace lk
