/*
 * Writes and reads AccountOrders as a flag byte and, when the flag is set, four counted lists of
 * numbers in a fixed order: alphabet, frequency, list, sortIndexes. GetOrders checks every place
 * against the number of accounts before it takes the orders, and leaves `orders` unchanged when it
 * fails.
 */
#include "core/cache/AccountOrdersCoding.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lk {
namespace {

template <class Number> void PutNumbers(ByteWriter& writer, const std::vector<Number>& numbers)
{
    writer.Put(static_cast<std::uint32_t>(numbers.size()));
    for (const Number number : numbers) {
        writer.Put(number);
    }
}

template <class Number> bool GetNumbers(ByteReader& reader, std::vector<Number>& numbers)
{
    const auto count = reader.Get<std::uint32_t>();
    // A count that the remaining bytes could not hold, at sizeof(Number) each, is refused before
    // anything is reserved or read.
    if (!count || *count > reader.Remaining() / sizeof(Number)) {
        return false;
    }
    numbers.reserve(*count);
    for (std::uint32_t i = 0; i < *count; ++i) {
        numbers.push_back(*reader.Get<Number>());
    }
    return true;
}

} // namespace

void PutOrders(ByteWriter& writer, const std::optional<AccountOrders>& orders)
{
    writer.Put(static_cast<std::uint8_t>(orders ? 1 : 0));
    if (orders) {
        PutNumbers(writer, orders->alphabet);
        PutNumbers(writer, orders->frequency);
        PutNumbers(writer, orders->list);
        PutNumbers(writer, orders->sortIndexes);
    }
}

bool GetOrders(ByteReader& reader, std::size_t accounts, std::optional<AccountOrders>& orders)
{
    const auto hasOrders = reader.Get<std::uint8_t>();
    // Flag bytes above 1 are refused; 0 means the index was stored without orders.
    if (!hasOrders || *hasOrders > 1) {
        return false;
    }
    if (*hasOrders == 0) {
        orders.reset();
        return true;
    }
    AccountOrders read;
    if (!GetNumbers(reader, read.alphabet) || !GetNumbers(reader, read.frequency) || !GetNumbers(reader, read.list) ||
        !GetNumbers(reader, read.sortIndexes)) {
        return false;
    }
    const auto placesOk = [&](const std::vector<std::uint32_t>& places) {
        return places.size() <= accounts &&
               std::all_of(places.begin(), places.end(), [&](std::uint32_t place) { return place < accounts; });
    };
    // The two trees may leave accounts out but never name a place past the last account, while the
    // list and sortIndexes hold exactly one entry per account. With 3 accounts, a list of {2,0,1}
    // passes and {0,3,1} fails.
    if (!placesOk(read.alphabet) || !placesOk(read.frequency) || !placesOk(read.list) || read.list.size() != accounts ||
        read.sortIndexes.size() != accounts) {
        return false;
    }
    orders = std::move(read);
    return true;
}

} // namespace lk
