#pragma once

#include "core/protect/KeyDerivationCost.h"
#include "core/protect/SecretBuffer.h"

#include <cstdint>
#include <vector>

namespace lk::test {

// A key file of the first format, as stores protected before store ids were
// kept still hold: 160 bytes, the data key wrapped under `masterPassword` with
// the bytes before it as associated data, then the checksum of bytes 0 to 127.
// Made here byte by byte, so that the program's reading of such files is
// tested against the format itself rather than against its own writer.
std::vector<std::uint8_t> FirstFormatKeyFile(const SecretBuffer& dataKey, const SecretBuffer& masterPassword,
                                             KeyDerivationCost cost = KeyDerivationCost::Least());

} // namespace lk::test
