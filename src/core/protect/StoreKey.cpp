/*
 * Builds store keys only from 32-byte data keys: Hold takes one key, HoldWithRetiring also nests
 * the replaced key as a StoreKey of its own, and Copy copies each buffer into new guarded memory
 * and then goes back through those two.
 */
#include "core/protect/StoreKey.h"

#include "core/protect/ProtectionKeyFile.h"

namespace lk {

std::optional<StoreKey> StoreKey::Hold(SecretBuffer dataKey, const StoreId& id, const DataKeyId& keyId)
{
    if (dataKey.size() != ProtectionKeyFile::kDataKeySize) {
        return std::nullopt;
    }
    return StoreKey(std::move(dataKey), nullptr, id, keyId);
}

std::optional<StoreKey> StoreKey::HoldWithRetiring(SecretBuffer dataKey, SecretBuffer retiringKey, const StoreId& id,
                                                   const DataKeyId& keyId)
{
    if (dataKey.size() != ProtectionKeyFile::kDataKeySize || retiringKey.size() != ProtectionKeyFile::kDataKeySize) {
        return std::nullopt;
    }
    // The replaced key has no id of its own: nothing is ever written with it.
    auto retiring = std::make_unique<StoreKey>(StoreKey(std::move(retiringKey), nullptr, id, DataKeyId{}));
    return StoreKey(std::move(dataKey), std::move(retiring), id, keyId);
}

std::optional<StoreKey> StoreKey::Copy() const
{
    auto copy = SecretBuffer::CopyOf(key_.bytes());
    if (!copy) {
        return std::nullopt;
    }
    if (!retiring_) {
        return Hold(std::move(*copy), id_, keyId_);
    }
    // The retiring key is copied too, so the copy still reads files not yet re-encrypted, just as
    // the original does; if either copy fails, no holder is returned.
    auto retiring = SecretBuffer::CopyOf(retiring_->DataKey().bytes());
    if (!retiring) {
        return std::nullopt;
    }
    return HoldWithRetiring(std::move(*copy), std::move(*retiring), id_, keyId_);
}

} // namespace lk
