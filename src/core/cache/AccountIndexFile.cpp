/*
 * Stores an AccountIndex inside a PlainCacheFile as a count of entries, the entries and then the
 * account orders. PutEntry and GetEntry must keep one layout: file name, stamp and account flag,
 * then, for an account only, its numbers and three texts. Read rebuilds the index through
 * AccountIndex::Add and gives an empty index when any part fails, so a damaged file costs only a
 * full read of the folder.
 */
#include "core/cache/AccountIndexFile.h"

#include "core/cache/AccountOrdersCoding.h"

#include <algorithm>
#include <optional>

namespace lk {
namespace {

constexpr PlainCacheFile::Mark kMark{'L', 'K', 'I', 'N', 'D', 'E', 'X', 1};
// Far above what any store's index holds: a bigger file is not an index of ours.
constexpr std::size_t kMostIndexBytes = std::size_t{1} << 30;
// Longer file names, like empty ones, mark the bytes as no entry.
constexpr std::size_t kMostNameBytes = 255;
// A file's entry without its texts: their sizes, the stamp, the account's numbers.
constexpr std::size_t kLeastEntryBytes = 2 + 5 * 8 + 1;
// And about what one takes with them: a large index is not copied as it grows.
constexpr std::size_t kTypicalEntryBytes = 160;

void PutEntry(ByteWriter& writer, const AccountIndex& index, const IndexedFile& file)
{
    writer.Text(index.FileNameOf(file));
    writer.Put(file.stamp);
    // One byte, 0 or 1; an entry with 0 ends here, and GetEntry reads nothing more for it.
    writer.Put(static_cast<std::uint8_t>(file.hasAccount ? 1 : 0));
    if (!file.hasAccount) {
        return;
    }
    // Written in the order GetEntry reads them: use count, sort index, hidden flag, slot count,
    // then the account name, address and user name.
    writer.Put(file.useCount);
    writer.Put(file.sortIndex);
    writer.Put(static_cast<std::uint8_t>(file.hidden ? 1 : 0));
    writer.Put(file.slotCount);
    writer.Text(index.AccountNameOf(file));
    writer.Text(index.UrlOf(file));
    writer.Text(index.UserNameOf(file));
}

// Reads one entry into `index`; false when the bytes are not one.
bool GetEntry(ByteReader& reader, AccountIndex& index, std::u16string& name)
{
    const auto fileName = reader.Text();
    // An entry needs a file name to be found again, so an empty one, or one longer than
    // kMostNameBytes, means the bytes are not an entry.
    if (!fileName || fileName->empty() || fileName->size() > kMostNameBytes) {
        return false;
    }
    IndexedFile file;
    const auto stamp = reader.GetStamp();
    const auto hasAccount = reader.Get<std::uint8_t>();
    // Flag bytes above 1 are refused rather than taken as true.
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
    // The account name is read into the caller's `name`, which is reused for every entry; Add
    // appends it to the index's own buffer, so the next entry may overwrite it.
    if (!useCount || !sortIndex || !hidden || *hidden > 1 || !slotCount || !reader.Text(name)) {
        return false;
    }
    file.useCount = *useCount;
    file.sortIndex = *sortIndex;
    file.hidden = *hidden == 1;
    file.slotCount = *slotCount;
    const auto url = reader.Text();
    const auto userName = reader.Text();
    if (!url || !userName) {
        return false;
    }
    index.Add(file, *fileName, name, *url, *userName);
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
        // The count comes from the file, so the room made is capped by what the remaining bytes
        // could hold at kLeastEntryBytes each: a count of four billion in a 430-byte body reserves
        // room for 10 files.
        index.Reserve(std::min<std::size_t>(*count, reader.Remaining() / kLeastEntryBytes));
        std::u16string name;
        for (std::uint32_t i = 0; i < *count; ++i) {
            if (!GetEntry(reader, index, name)) {
                return false;
            }
        }
        std::optional<AccountOrders> orders;
        // The orders are checked against the accounts just read, which is why they come after
        // every entry.
        if (!GetOrders(reader, index.AccountCount(), orders)) {
            return false;
        }
        if (orders) {
            index.SetOrders(std::move(*orders));
        }
        return true;
    };
    // A failed read also drops any entries already added.
    return m_file.Read(kMostIndexBytes, readBody) ? std::move(index) : AccountIndex{};
}

bool AccountIndexFile::Write(const AccountIndex& index) const
{
    // The size is only a hint for the writer's buffer, not a limit.
    return m_file.Write(index.size() * kTypicalEntryBytes, [&](ByteWriter& writer) {
        writer.Put(static_cast<std::uint32_t>(index.size()));
        for (std::size_t i = 0; i < index.size(); ++i) {
            PutEntry(writer, index, index.At(i));
        }
        PutOrders(writer, index.Orders());
    });
}

} // namespace lk
