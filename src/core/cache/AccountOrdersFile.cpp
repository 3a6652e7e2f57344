/*
 * Stores a count, then each place's ordering keys, then the orders coded by PutOrders, through a
 * PlainCacheFile with the ".orders" extension. Read walks the same layout in the same field order.
 * It returns the orders only when the count and every place's keys equal what keysAt gives now.
 */
#include "core/cache/AccountOrdersFile.h"

#include "core/cache/AccountOrdersCoding.h"

#include <cstdint>
#include <string>

namespace lk {
namespace {

constexpr PlainCacheFile::Mark kMark{'L', 'K', 'O', 'R', 'D', 'E', 'R', 1};
// Far above what the orders of any store take.
constexpr std::size_t kMostOrdersBytes = std::size_t{1} << 28;
// About what an account's keys and its places in the orders take.
constexpr std::size_t kTypicalAccountBytes = 64;

// Packs both booleans into one byte: hidden with slots gives 1 | 2 = 3.
enum KeyFlags : std::uint8_t
{
    kHidden = 1,
    kHasSlots = 2,
};

} // namespace

AccountOrdersFile::AccountOrdersFile(const std::filesystem::path& cacheFolder, const std::filesystem::path& dataFolder)
    : m_file(cacheFolder, dataFolder, ".orders", kMark)
{}

std::optional<AccountOrders> AccountOrdersFile::Read(std::size_t count, const KeysAt& keysAt) const
{
    std::optional<AccountOrders> orders;
    const auto readBody = [&](ByteReader& reader) {
        const auto stored = reader.Get<std::uint32_t>();
        // A cache kept for 10 accounts is refused when 11 are asked for.
        if (!stored || *stored != count) {
            return false;
        }
        std::u16string name;
        for (std::size_t place = 0; place < count; ++place) {
            const auto useCount = reader.Get<std::uint32_t>();
            const auto sortIndex = reader.Get<std::int32_t>();
            const auto flags = reader.Get<std::uint8_t>();
            if (!useCount || !sortIndex || !flags || !reader.Text(name)) {
                return false;
            }
            const OrderingKeys keys{name, *useCount, *sortIndex, (*flags & kHidden) != 0, (*flags & kHasSlots) != 0};
            // One renamed or moved account rejects the whole file.
            if (keys != keysAt(place)) {
                return false;
            }
        }
        return GetOrders(reader, count, orders);
    };
    // Orders partly filled before a failure are dropped.
    return m_file.Read(kMostOrdersBytes, readBody) ? std::move(orders) : std::nullopt;
}

bool AccountOrdersFile::Write(std::size_t count, const KeysAt& keysAt, const AccountOrders& orders) const
{
    // The size hint grows with the count: 100 accounts give 6,400 bytes.
    return m_file.Write(count * kTypicalAccountBytes, [&](ByteWriter& writer) {
        writer.Put(static_cast<std::uint32_t>(count));
        for (std::size_t place = 0; place < count; ++place) {
            const OrderingKeys keys = keysAt(place);
            writer.Put(keys.useCount);
            writer.Put(keys.sortIndex);
            // Fields go in the order that Read takes them.
            writer.Put(static_cast<std::uint8_t>((keys.hidden ? kHidden : 0) | (keys.hasSlots ? kHasSlots : 0)));
            writer.Text(keys.name);
        }
        PutOrders(writer, orders);
    });
}

} // namespace lk
