#pragma once

#include "core/protect/SecretBuffer.h"
#include "core/protect/StoreKey.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace lk::fuzz {

// The data key and the master password that the protected-file target reads
// with, and that its seeds were written with, so that seeds decrypt.
inline constexpr std::uint8_t kDataKeyByte = 0x42;
inline constexpr std::string_view kMasterPassword = "fuzzer";

inline SecretBuffer FuzzDataKey()
{
    auto key = SecretBuffer::Allocate(32);
    if (!key) {
        std::abort();
    }
    for (std::uint8_t& b : key->bytes()) {
        b = kDataKeyByte;
    }
    return std::move(*key);
}

// The store the target reads as, and the name its files are read under (the
// stem the seeds were written under).
inline constexpr std::string_view kFileStem = "133000000012345678";
inline constexpr std::string_view kFileName = "133000000012345678.dat";

inline StoreKey FuzzStoreKey()
{
    auto key = StoreKey::Hold(FuzzDataKey(), StoreId{});
    if (!key) {
        std::abort();
    }
    return std::move(*key);
}

inline SecretBuffer FuzzPassword(std::string_view text = kMasterPassword)
{
    auto password = SecretBuffer::CopyOf(text);
    if (!password) {
        std::abort();
    }
    return std::move(*password);
}

} // namespace lk::fuzz
