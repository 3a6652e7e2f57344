// The readers of a protected store on arbitrary bytes: the protected account
// file under a fixed data key, and the key file under a fixed master password.
// A protected file gives text only when it decrypts whole, and a record read from
// it comes back whole through a write and a read of its own. A key file parses
// only as the exact bytes its encoding gives, and one that parses unwraps to a
// data key or is refused, never anything between.
#include "FuzzSupport.h"
#include "ProtectedFuzzKeys.h"
#include "core/protect/ProtectedAccountFile.h"
#include "core/protect/ProtectionKeyFile.h"
#include "core/store/AccountLine.h"

#include <algorithm>
#include <span>

namespace {

void CheckAccountFile(std::span<const std::uint8_t> bytes, const lk::StoreKey& key)
{
    using namespace lk;
    const AccountFileContent content = ProtectedAccountFile::Read(bytes, key, fuzz::kFileName);
    const bool longEnough = bytes.size() >= AccountFileHeader::kSize;
    fuzz::Require((content.outcome == AccountFileOutcome::Short) == !longEnough, "Short for a long file, or not");
    if (content.outcome == AccountFileOutcome::NotAccount || content.outcome == AccountFileOutcome::Short) {
        fuzz::Require(content.text.empty(), "text from a file that is not an account");
        return;
    }
    fuzz::Require(ProtectedAccountFile::HasMarker(bytes), "a file without the marker decrypted");
    fuzz::Require(ProtectedAccountFile::VersionOf(bytes).has_value(), "a file of no known format decrypted");
    if (content.outcome == AccountFileOutcome::Empty) {
        return;
    }
    fuzz::Require(content.text.find(u'\0') == std::u16string::npos, "a zero unit inside the text");
    fuzz::Require(2 * content.text.size() + ProtectedAccountFile::LeastSize(0) <= bytes.size(),
                  "text longer than the body");

    AccountRecord record;
    if (!ParseAccountLine(content.text, record)) {
        return;
    }
    fuzz::RequireWithinLimits(record);
    const auto written = ProtectedAccountFile::Write(record, key, fuzz::kFileStem);
    fuzz::Require(written.has_value(), "a record could not be written protected");
    const AccountFileContent again = ProtectedAccountFile::Read(*written, key, fuzz::kFileName);
    fuzz::Require(again.outcome == AccountFileOutcome::Text, "a written protected file does not read as text");
    fuzz::Require(again.text == FormatAccountLine(record), "a written protected file reads as another line");
}

void CheckKeyFile(std::span<const std::uint8_t> bytes, const lk::SecretBuffer& password)
{
    using namespace lk;
    const auto file = ProtectionKeyFile::Parse(bytes);
    if (!file) {
        fuzz::Require(ProtectionKeyFile::Unwrap(bytes, password).outcome == ProtectionKeyFile::Outcome::Damaged,
                      "a key file that does not parse is not called damaged");
        return;
    }
    // A wrong checksum is only noted by the parse (it must not lock anybody out),
    // so the bytes before it come back as they were, and all of them when it was right.
    const auto encoded = file->Encode();
    constexpr std::size_t kChecksumSize = 32;
    const std::size_t kept = file->ChecksumIntact() ? bytes.size() : bytes.size() - kChecksumSize;
    fuzz::Require(encoded.size() == bytes.size() &&
                      std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kept), encoded.begin()),
                  "a parsed key file encodes to other bytes");
    // Only cheap derivations are tried: a stored cost may ask for a gigabyte.
    if (file->Cost().memory > (64u << 10) || file->Cost().passes > 4) {
        return;
    }
    const auto unwrapped = file->Unwrap(password);
    // A file whose wrapping refuses the password is damaged when its checksum is
    // wrong too, and only then.
    const auto refusal =
        file->ChecksumIntact() ? ProtectionKeyFile::Outcome::WrongPassword : ProtectionKeyFile::Outcome::Damaged;
    fuzz::Require(unwrapped.outcome == ProtectionKeyFile::Outcome::Unlocked || unwrapped.outcome == refusal,
                  "a key file that parses neither unlocks nor refuses as its checksum says");
    fuzz::Require(unwrapped.dataKey.has_value() == (unwrapped.outcome == ProtectionKeyFile::Outcome::Unlocked),
                  "a data key without Unlocked, or Unlocked without one");
    if (unwrapped.dataKey) {
        fuzz::Require(unwrapped.dataKey->size() == ProtectionKeyFile::kDataKeySize, "a data key of another size");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const lk::StoreKey key = lk::fuzz::FuzzStoreKey();
    static const lk::SecretBuffer password = lk::fuzz::FuzzPassword();
    const std::span<const std::uint8_t> bytes(data, size);
    CheckAccountFile(bytes, key);
    CheckKeyFile(bytes, password);
    return 0;
}
