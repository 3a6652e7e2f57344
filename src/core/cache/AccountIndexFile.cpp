#include "core/cache/AccountIndexFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

namespace lk {
namespace {

constexpr PlainCacheFile::Mark kMark{'L', 'K', 'I', 'N', 'D', 'E', 'X', 1};
// Far above what any store's index holds: a bigger file is not an index of ours.
constexpr std::size_t kMostIndexBytes = std::size_t{1} << 30;
constexpr std::size_t kMostNameBytes = 255;
// A file's entry without its texts: their sizes, the stamp, the account's numbers.
constexpr std::size_t kLeastEntryBytes = 2 + 5 * 8 + 1;
// And about what one takes with them: a large index is not copied as it grows.
constexpr std::size_t kTypicalEntryBytes = 160;

void PutEntry(ByteWriter& writer, const AccountIndex& index, const IndexedFile& file)
{
    writer.Text(index.FileNameOf(file));
    writer.Put(file.stamp);
    writer.Put(static_cast<std::uint8_t>(file.hasAccount ? 1 : 0));
    if (!file.hasAccount) {
        return;
    }
    writer.Put(file.useCount);
    writer.Put(file.sortIndex);
    writer.Put(static_cast<std::uint8_t>(file.hidden ? 1 : 0));
    writer.Put(file.slotCount);
    const std::u16string_view name = index.AccountNameOf(file);
    writer.Put(static_cast<std::uint16_t>(name.size()));
    for (const char16_t unit : name) {
        writer.Put(static_cast<std::uint16_t>(unit));
    }
    writer.Text(index.UrlOf(file));
    writer.Text(index.UserNameOf(file));
}

// Reads one entry into `index`; false when the bytes are not one.
bool GetEntry(ByteReader& reader, AccountIndex& index, std::u16string& name)
{
    const auto fileName = reader.Text();
    if (!fileName || fileName->empty() || fileName->size() > kMostNameBytes) {
        return false;
    }
    IndexedFile file;
    const auto stamp = reader.GetStamp();
    const auto hasAccount = reader.Get<std::uint8_t>();
    if (!stamp || !hasAccount || *hasAccount > 1) {
        return false;
    }
    file.stamp = *stamp;
    if (*hasAccount == 0) {
        index.Add(file, *fileName, {}, {}, {});
        return true;
    }
    file.hasAccount = true;
    const auto useCount = reader.Get<std::uint32_t>();
    const auto sortIndex = reader.Get<std::int32_t>();
    const auto hidden = reader.Get<std::uint8_t>();
    const auto slotCount = reader.Get<std::uint32_t>();
    const auto nameSize = reader.Get<std::uint16_t>();
    if (!useCount || !sortIndex || !hidden || *hidden > 1 || !slotCount || !nameSize) {
        return false;
    }
    file.useCount = *useCount;
    file.sortIndex = *sortIndex;
    file.hidden = *hidden == 1;
    file.slotCount = *slotCount;
    const auto units = reader.Bytes(std::size_t{*nameSize} * 2);
    if (!units) {
        return false;
    }
    name.resize(*nameSize);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(name.data(), units->data(), units->size());
    } else {
        for (std::size_t i = 0; i < name.size(); ++i) {
            name[i] = static_cast<char16_t>((*units)[2 * i] | ((*units)[2 * i + 1] << 8));
        }
    }
    const auto url = reader.Text();
    const auto userName = reader.Text();
    if (!url || !userName) {
        return false;
    }
    index.Add(file, *fileName, name, *url, *userName);
    return true;
}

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
    if (!count) {
        return false;
    }
    numbers.reserve(*count);
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto number = reader.Get<Number>();
        if (!number) {
            return false;
        }
        numbers.push_back(*number);
    }
    return true;
}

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

// Reads the orders, if the index has them, into `index`; false when the bytes
// are not orders of its accounts.
bool GetOrders(ByteReader& reader, AccountIndex& index)
{
    const auto hasOrders = reader.Get<std::uint8_t>();
    if (!hasOrders || *hasOrders > 1) {
        return false;
    }
    if (*hasOrders == 0) {
        return true;
    }
    AccountOrders orders;
    if (!GetNumbers(reader, orders.alphabet) || !GetNumbers(reader, orders.frequency) ||
        !GetNumbers(reader, orders.list) || !GetNumbers(reader, orders.sortIndexes)) {
        return false;
    }
    const std::size_t accounts = index.AccountCount();
    const auto placesOk = [&](const std::vector<std::uint32_t>& places) {
        return places.size() <= accounts &&
               std::all_of(places.begin(), places.end(), [&](std::uint32_t place) { return place < accounts; });
    };
    if (!placesOk(orders.alphabet) || !placesOk(orders.frequency) || !placesOk(orders.list) ||
        orders.list.size() != accounts || orders.sortIndexes.size() != accounts) {
        return false;
    }
    index.SetOrders(std::move(orders));
    return true;
}

} // namespace

AccountIndexFile::AccountIndexFile(const std::filesystem::path& cacheFolder, const std::filesystem::path& dataFolder)
    : m_file(cacheFolder, dataFolder, ".index", kMark)
{}

AccountIndex AccountIndexFile::Read() const
{
    AccountIndex index;
    const auto readBody = [&](ByteReader& reader) {
        const auto count = reader.Get<std::uint32_t>();
        if (!count) {
            return false;
        }
        index.Reserve(std::min<std::size_t>(*count, reader.Remaining() / kLeastEntryBytes));
        std::u16string name;
        for (std::uint32_t i = 0; i < *count; ++i) {
            if (!GetEntry(reader, index, name)) {
                return false;
            }
        }
        return GetOrders(reader, index);
    };
    return m_file.Read(kMostIndexBytes, readBody) ? std::move(index) : AccountIndex{};
}

bool AccountIndexFile::Write(const AccountIndex& index) const
{
    return m_file.Write(index.size() * kTypicalEntryBytes, [&](ByteWriter& writer) {
        writer.Put(static_cast<std::uint32_t>(index.size()));
        for (std::size_t i = 0; i < index.size(); ++i) {
            PutEntry(writer, index, index.At(i));
        }
        PutOrders(writer, index.Orders());
    });
}

} // namespace lk
