#pragma once

#include "core/protect/StoreKey.h"
#include "core/store/AccountFile.h"
#include "core/store/AccountRecord.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace lk {

// The account file of a protected store. It keeps the 36-byte inverted header of
// every account file, with its own marker, so that a program that knows only
// scrambled files skips it as not an account and never overwrites it. Where
// that header holds the writer's name, it holds the format instead (the file
// does not say who wrote it): byte 20 is the format version, byte 21 the length
// L of the stem the file was written under, the rest zero. Then:
//
//   offset    size
//       36       L  the stem, as in the file's name (its name without ".dat")
//     36+L      24  the nonce, fresh at every save
//     60+L  2n + 16 the account line (n UTF-16 little-endian units) encrypted
//                   with XChaCha20-Poly1305 under the store's data key, then the tag
//
// The associated data is the stored header and stem, followed by the store's
// id: no byte of the file can change, a file of another store does not open,
// and a file opens only under the name it was written under or under a name
// that a folder-sync tool gives to a conflict copy of it.
//
// The first format (a zero version, no stem, the 36 header bytes alone as the
// associated data) still opens, under any name; every write makes the current one.
struct ProtectedAccountFile
{
    static constexpr std::string_view kMarker = "__LedgerKeeperP_";
    static constexpr std::uint8_t kFirstVersion = 1;
    static constexpr std::uint8_t kVersion = 2;
    static constexpr std::size_t kNonceSize = 24;
    static constexpr std::size_t kTagSize = 16;
    static constexpr std::size_t kLongestStem = 255;

    // Whether `bytes` begin with a protected header (whatever follows).
    static bool HasMarker(std::span<const std::uint8_t> bytes);
    // Whether `bytes` are a protected file, perhaps damaged: the marker, or one
    // that a changed byte or two made of it. Such a file that does not open is
    // named to the user rather than passed over as a stranger's file.
    static bool LooksProtected(std::span<const std::uint8_t> bytes);
    // The format of a protected file: kFirstVersion, kVersion, or nothing for a
    // header this program did not write.
    static std::optional<std::uint8_t> VersionOf(std::span<const std::uint8_t> bytes);
    // The size of a file of the current format whose line is empty.
    static constexpr std::size_t LeastSize(std::size_t stemSize)
    {
        return AccountFileHeader::kSize + stemSize + kNonceSize + kTagSize;
    }

    // The bytes of the protected account file for `record`, to be stored as
    // `fileStem` followed by ".dat". Nothing when the stem is empty or too long,
    // or when the key cannot be used.
    static std::optional<std::vector<std::uint8_t>> Write(const AccountRecord& record, const StoreKey& key,
                                                          std::string_view fileStem);

    // Decrypts the protected account file found as `fileName` in the data
    // folder. Short below 36 bytes; NotAccount for another marker or format, a
    // name it was not written under, or any file that does not decrypt whole (a
    // changed byte, another store's key or id); Empty for an empty line;
    // otherwise Text, the line up to its first zero unit.
    static AccountFileContent Read(std::span<const std::uint8_t> bytes, const StoreKey& key, std::string_view fileName);
};

} // namespace lk
