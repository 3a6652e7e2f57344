#pragma once

#include "gui/toolkit/CommandTable.h"
#include "gui/toolkit/CommandTarget.h"
#include "gui/toolkit/IdleWatch.h"

#include <chrono>
#include <span>

namespace lk {

class CReaderApp;

// Locking the window's protected store, by Tools > Lock or once the program has
// been left alone for a while: every form is reset, the explorer's trees show
// only their root, the lists are emptied, a copied password is cleared from the
// clipboard and every copy of the data key is wiped. The window then says that
// it is locked and the unlock dialog asks for the master password: the right
// one brings everything back as at the start; Cancel leaves the window locked,
// with Unlock to ask again. While locked, nothing reads the data folder,
// nothing is saved, and only the commands that touch no account are offered.
class WindowLock final : public CommandTarget
{
public:
    // The settings key of the idle minutes before the lock; 0 never locks.
    static constexpr const char* kIdleMinutesKey = "Protection/IdleLockMinutes";
    static constexpr int kDefaultIdleMinutes = 10;
    // The idle time as the settings give it now.
    static std::chrono::milliseconds IdleTimeFromSettings();

    WindowLock(CReaderApp& app, std::chrono::milliseconds idleTime);
    WindowLock(const WindowLock&) = delete;
    WindowLock& operator=(const WindowLock&) = delete;

    // A protected store whose key the window holds, and not locked now.
    bool CanLock() const;
    bool IsLocked() const { return m_locked; }
    // Locks, then asks once for the master password: true when the store is
    // open again, false when it stays locked.
    bool Lock();
    // Asks until the store is unlocked (true) or the user cancels (false, and
    // the window stays locked).
    bool Unlock();

    // Lock when it can lock; while locked, Unlock and the commands that touch
    // no account (Exit, About, Help, the View items), handed on to the window
    // and the application.
    bool OnCommand(int id) override;
    [[nodiscard]] bool Handles(int id) const override;

    IdleWatch& Idle() { return m_idle; }

private:
    static std::span<const CommandEntry<WindowLock>> Commands();
    // An entry for a command that touches no account: while locked, it is
    // offered when the window or the application answers it, and handed on.
    template <int Id> static constexpr CommandEntry<WindowLock> PassedOnWhileLocked();
    [[nodiscard]] bool OthersHandle(int id) const;
    void PassOn(int id);

    // The idle time went by: a question or dialog on the screen waits for the
    // user, and a command may be halfway through it, so the lock waits for the
    // next idle time once it is answered.
    void OnIdle();
    // What the lock hides, in the order that keeps every widget from referring
    // to a freed record: the forms, the trees, then the lists.
    void EmptyWindows();
    void FillWindows();

    CReaderApp& m_app;
    IdleWatch m_idle;
    bool m_locked = false;
};

} // namespace lk
