#pragma once

#include <system_error>

namespace lk {

// Why the store wrote nothing, where no system call failed.
enum class StoreRefusal
{
    Locked = 1,        // a protected store whose key this process does not hold
    NotEncrypted,      // the account's file could not be encrypted
    ChangedMeanwhile,  // the file was no longer the one the account was read from
    ProtectionChanged, // the store's protection is no longer the one this process unlocked
    KeyFileMissing,    // protected account files are left without their key file
};

const std::error_category& StoreRefusalCategory();
std::error_code make_error_code(StoreRefusal refusal);

// How a write of an account file ended: done, or why not (the system's error,
// such as "No space left on device", or the store's refusal). It reads as true
// when the file was written, as the store's writes always have.
struct StoreWrite
{
    std::error_code cause;

    // NOLINTNEXTLINE(google-explicit-constructor): the result reads as a truth value
    operator bool() const { return !cause; }
};

} // namespace lk

template <> struct std::is_error_code_enum<lk::StoreRefusal> : std::true_type
{};
