#pragma once

#include "core/cache/AccountIndex.h"
#include "core/cache/ByteCoding.h"

#include <cstddef>
#include <optional>

namespace lk {

// Writes `orders`, or that there are none, as the stored caches keep them.
void PutOrders(ByteWriter& writer, const std::optional<AccountOrders>& orders);
// Reads what PutOrders wrote into `orders`; false when the bytes are not
// orders of `accounts` accounts.
bool GetOrders(ByteReader& reader, std::size_t accounts, std::optional<AccountOrders>& orders);

} // namespace lk
