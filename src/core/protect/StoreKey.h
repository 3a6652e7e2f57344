#pragma once

#include "core/protect/CoreDumps.h"
#include "core/protect/DataKeyId.h"
#include "core/protect/SecretBuffer.h"
#include "core/protect/StoreId.h"

#include <memory>
#include <optional>

namespace lk {

// The data key of an unlocked protected store, as the store holds it: in
// guarded memory, with core dumps blocked for as long as any store key lives.
// Destroying it wipes the key: that is what locking a store means.
//
// While a change of master password is under way (or was cut short), the key
// file also holds the data key being replaced: account files not yet
// re-encrypted are still read with it, and nothing is ever written with it.
class StoreKey
{
public:
    // Holds `dataKey` of the store `id`; nothing when it is not a data key (32 bytes).
    static std::optional<StoreKey> Hold(SecretBuffer dataKey, const StoreId& id, const DataKeyId& keyId = {});
    // The same, with the key being replaced for reading; nothing when either is not a data key.
    static std::optional<StoreKey> HoldWithRetiring(SecretBuffer dataKey, SecretBuffer retiringKey, const StoreId& id,
                                                    const DataKeyId& keyId);
    // A second holder of the same keys, for a further document of the store.
    std::optional<StoreKey> Copy() const;

    const SecretBuffer& DataKey() const { return key_; }
    // The key being replaced, as a key of the same store to read with; or null.
    const StoreKey* Retiring() const { return retiring_.get(); }
    const StoreId& Id() const { return id_; }
    const DataKeyId& KeyId() const { return keyId_; }

private:
    StoreKey(SecretBuffer key, std::unique_ptr<StoreKey> retiring, const StoreId& id, const DataKeyId& keyId)
        : key_(std::move(key)), retiring_(std::move(retiring)), id_(id), keyId_(keyId),
          block_(std::make_unique<CoreDumpBlock>())
    {}

    SecretBuffer key_;
    std::unique_ptr<StoreKey> retiring_;
    StoreId id_;
    DataKeyId keyId_;
    std::unique_ptr<CoreDumpBlock> block_;
};

} // namespace lk
