#pragma once

#include "core/platform/FileDescriptor.h"

#include <chrono>
#include <filesystem>
#include <optional>

namespace lk {

// One window per data folder. The running window holds the store's claim, a
// lock on a file beside its socket in this user's runtime folder, for as long
// as it lives: a second start finds the claim held, asks the first window to
// come up and ends. The lock goes with the process however it ends, so a crash
// leaves nothing to clean up.
class WindowClaim
{
public:
    // The claim for this process's window, or nothing when another window of
    // the store holds it. Without a runtime folder to hold it in, the claim is
    // given without a lock: the window starts as it would without one.
    static std::optional<WindowClaim> Take(const std::filesystem::path& dataFolder);

    // Whether a window of the store holds the claim now. Looks without taking
    // the lock, so that a window starting meanwhile is never turned away.
    static bool IsHeld(const std::filesystem::path& dataFolder);

private:
    explicit WindowClaim(FileDescriptor file) : file_(std::move(file)) {}

    FileDescriptor file_;
};

// Asks the running window of the store to come up, trying until it listens
// or `patience` has passed (at least one try). True once the window said it did.
bool BringUpWindow(const std::filesystem::path& dataFolder, std::chrono::milliseconds patience);

} // namespace lk
