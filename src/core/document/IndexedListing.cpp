/*
 * Lists the data folder's accounts from a stored index, reading again only the files whose stamp
 * no longer matches it, and orders them for the trees. Make walks the names in folder order. Each
 * file is taken from the stored index or read into a second index, and m_files points into one of
 * the two. Order() yields the alphabet, frequency and list orders. It reuses the stored index's
 * orders when every key still matches, otherwise derives, reads or computes them. Once
 * KeepOrdersIn has been called, it writes them, or a renewed index, back. The queries all go
 * through those orders.
 */
#include "core/document/IndexedListing.h"

#include "core/document/ListedFile.h"
#include "core/document/UnhiddenOrders.h"
#include "core/explorer/AccountFilter.h"
#include "core/explorer/ListingRule.h"
#include "core/platform/OpenFolder.h"
#include "core/platform/WipeMemory.h"
#include "core/store/OrderingTable.h"

#include <algorithm>

namespace lk {
namespace {

// The account `file` of `index` holds, as a listing shows it.
IndexedAccount AccountOf(const AccountIndex& index, const IndexedFile& file)
{
    // The entry keeps a pointer to the file, so it is valid only as long as that index lives.
    return {index.AccountNameOf(file), index.UrlOf(file), index.UserNameOf(file), index.FileNameOf(file), &file};
}

} // namespace

std::optional<IndexedListing> IndexedListing::Make(AccountIndex stored, const OpenFolder& folder,
                                                   std::span<const std::string> names,
                                                   std::span<const std::optional<FileStamp>> stamps,
                                                   std::u16string_view userName, std::int64_t recentFrom)
{
    IndexedListing listing;
    // Both indexes sit behind unique_ptr, so the pointers in m_files and m_accounts stay valid
    // when the listing is moved out as the result.
    listing.m_stored = std::make_unique<AccountIndex>(std::move(stored));
    listing.m_read = std::make_unique<AccountIndex>();
    listing.m_files.reserve(names.size());
    // One buffer for the bytes and one for the text, from file to file, as a load has.
    std::vector<std::uint8_t> read;
    AccountFileContent content;
    bool placeable = true;
    std::size_t next = 0;
    for (std::size_t i = 0; i < names.size() && placeable; ++i) {
        // A file without a stamp is never taken from the index. One whose stamp equals the index's
        // stamp is taken unread.
        const std::size_t known = stamps[i] ? listing.m_stored->Find(names[i], next) : AccountIndex::kNone;
        if (known != AccountIndex::kNone && listing.m_stored->At(known).stamp == *stamps[i]) {
            listing.m_files.emplace_back(listing.m_stored.get(), known);
            continue;
        }
        // Anything but a small regular file of that very name is skipped unread, as a load skips it.
        FileStamp stamp;
        if (!folder.ReadRegularFile(names[i], kMaxAccountFileBytes, read, &stamp)) {
            continue;
        }
        ++listing.m_filesRead;
        // The read is counted as stable only when its stamp is stable before recentFrom.
        listing.m_stableReads += stamp.StableBefore(recentFrom) ? 1 : 0;
        AccountRecord record;
        bool stray = false;
        switch (ReadListedFile(read, userName, nullptr, names[i], content, record, stray)) {
        case ListedFileYield::Account:
            // A stray account ends the loop, and Make then returns nothing.
            if (stray) {
                placeable = false;
            } else {
                listing.m_read->AddAccount(names[i], stamp, record);
                listing.m_files.emplace_back(listing.m_read.get(), listing.m_read->size() - 1);
            }
            break;
        case ListedFileYield::Nothing:
        case ListedFileYield::Short:
            // A file with no account, or a short one, still gets an entry, so m_files keeps every
            // file read, in folder order.
            listing.m_read->AddFile(names[i], stamp);
            listing.m_files.emplace_back(listing.m_read.get(), listing.m_read->size() - 1);
            break;
        case ListedFileYield::Unopened:
            placeable = false;
            break;
        }
    }
    // Both held the last files' passwords.
    WipeWhole(read);
    WipeWhole(content.text);
    if (!placeable) {
        return std::nullopt;
    }

    // m_accounts keeps only files with an account, in folder order. Its positions are the places
    // that every order refers to.
    listing.m_accounts.reserve(listing.m_files.size());
    for (const auto& [index, place] : listing.m_files) {
        const IndexedFile& file = index->At(place);
        if (file.hasAccount) {
            listing.m_accounts.push_back(AccountOf(*index, file));
        }
    }
    return listing;
}

AccountOrders OrderAccounts(std::span<const IndexedAccount> accounts)
{
    OrderingTable table;
    table.Reserve(accounts.size());
    for (const IndexedAccount& account : accounts) {
        // Accounts enter the table in listing order, so AddedPlaceAt maps a sorted position back
        // to its listing place.
        const OrderingKeys keys = OrderingKeysOf(account.name, *account.file);
        table.Add(keys.name, keys.useCount, keys.sortIndex, keys.hidden, keys.hasSlots);
    }
    const auto places = [&](std::vector<std::uint32_t>& order, bool listedOnly) {
        order.reserve(table.size());
        for (std::size_t position = 0; position < table.size(); ++position) {
            if (!listedOnly || IsListedAt(table, position)) {
                order.push_back(static_cast<std::uint32_t>(table.AddedPlaceAt(position)));
            }
        }
    };
    AccountOrders orders;
    // The four passes of a refresh, each tree filled after its second.
    table.SortByName();
    table.SortByName();
    // Alphabet and frequency keep only listed accounts. The list order takes every account in
    // frequency order.
    places(orders.alphabet, true);
    table.SortByFrequency();
    table.SortByFrequency();
    places(orders.frequency, true);
    places(orders.list, false);
    // sortIndexes is indexed by listing place, not by sorted position.
    orders.sortIndexes.resize(accounts.size());
    for (std::size_t place = 0; place < accounts.size(); ++place) {
        orders.sortIndexes[place] = table.SortIndexOfAdded(place);
    }
    return orders;
}

void AddOrders(AccountIndex& index)
{
    std::vector<IndexedAccount> accounts;
    accounts.reserve(index.AccountCount());
    // Files without an account are skipped, so the places match the index's own account numbering.
    for (std::size_t i = 0; i < index.size(); ++i) {
        const IndexedFile& file = index.At(i);
        if (file.hasAccount) {
            accounts.push_back(AccountOf(index, file));
        }
    }
    index.SetOrders(OrderAccounts(accounts));
}

AccountIndex IndexedListing::Renewed(std::int64_t recentFrom)
{
    AccountIndex renewed;
    renewed.Reserve(m_files.size());
    for (const auto& [index, place] : m_files) {
        const IndexedFile& file = index->At(place);
        // Only a stable stamp proves a file unchanged later.
        if (file.stamp.StableBefore(recentFrom)) {
            renewed.Add(file, index->FileNameOf(file), index->AccountNameOf(file), index->UrlOf(file),
                        index->UserNameOf(file));
        }
    }
    // Of every file read now: the listing's own orders, which it needs anyway.
    if (renewed.size() == m_files.size()) {
        renewed.SetOrders(Order());
    } else {
        AddOrders(renewed);
    }
    return renewed;
}

const AccountOrders& IndexedListing::Order()
{
    // The result is cached. Once the stored orders are found to hold, or own orders are set, later
    // calls return them at once.
    if (m_storedOrdersHold) {
        return *m_stored->Orders();
    }
    if (m_ownOrders) {
        return *m_ownOrders;
    }
    if (m_stored->Orders() && OrderedAsStored()) {
        m_storedOrdersHold = true;
        return *m_stored->Orders();
    }
    // Without a hidden account the orders follow from two keys, and the
    // index's orders, a little older, are nearly them: cheaper than reading
    // orders kept for the accounts as they are.
    const bool noneHidden = NoneHidden();
    // Gives the ordering keys of the account at a listing place, for reading or writing the kept
    // orders file.
    const AccountOrdersFile::KeysAt keysAt = [this](std::size_t place) {
        return OrderingKeysOf(m_accounts[place].name, *m_accounts[place].file);
    };
    if (noneHidden) {
        m_ownOrders = OrderUnhiddenAccounts(m_accounts, StoredNameOrderHere());
    } else if (m_keepIn) {
        m_ownOrders = m_keepIn->orders.Read(m_accounts.size(), keysAt);
    }
    // Only orders computed here from scratch, not derived or read, are written back to the orders
    // file.
    const bool made = !m_ownOrders;
    if (made) {
        m_ownOrders = OrderAccounts(m_accounts);
    }
    if (m_keepIn && ReadFilesChangedBefore(m_keepQuietFrom)) {
        // Renewed takes the orders just known.
        const IndexCacheFiles files = *std::exchange(m_keepIn, std::nullopt);
        static_cast<void>(files.index.Write(Renewed(m_keepRecentFrom)));
    } else if (m_keepIn && made) {
        static_cast<void>(m_keepIn->orders.Write(m_accounts.size(), keysAt, *m_ownOrders));
    }
    return *m_ownOrders;
}

bool IndexedListing::OrderedAsStored() const
{
    // With no file read and as many files as the index holds, every file came from the index
    // unchanged.
    if (m_filesRead == 0 && m_files.size() == m_stored->size()) {
        return true;
    }
    if (m_accounts.size() != m_stored->AccountCount()) {
        return false;
    }
    // Files read again whose accounts kept every key (an address, a password
    // or a comment edited) leave the index's orders theirs.
    auto account = m_accounts.begin();
    for (std::size_t place = 0; place < m_stored->size(); ++place) {
        const IndexedFile& file = m_stored->At(place);
        if (file.hasAccount &&
            OrderingKeysOf(m_stored->AccountNameOf(file), file) != OrderingKeysOf(account->name, *account->file)) {
            return false;
        }
        account += file.hasAccount ? 1 : 0;
    }
    return true;
}

void IndexedListing::KeepOrdersIn(IndexCacheFiles files, std::int64_t recentFrom, std::int64_t quietFrom)
{
    m_keepIn = std::move(files);
    m_keepRecentFrom = recentFrom;
    m_keepQuietFrom = quietFrom;
}

bool IndexedListing::NoneHidden() const
{
    return std::none_of(m_accounts.begin(), m_accounts.end(),
                        [](const IndexedAccount& account) { return account.file->hidden; });
}

std::vector<std::uint32_t> IndexedListing::StoredNameOrderHere() const
{
    if (!m_stored->Orders()) {
        return {};
    }
    // Each stored account's place among the listing's accounts, where it is one.
    constexpr std::uint32_t kGone = ~std::uint32_t{0};
    // For example, stored files [A, none, B] give [0, kGone, 1]. If A was read again at place 0
    // and B was kept at place 1, here becomes [kGone, 1]. A stored alphabet of [1, 0] then yields
    // [1].
    std::vector<std::uint32_t> accountOfStoredFile(m_stored->size(), kGone);
    std::uint32_t storedAccounts = 0;
    for (std::size_t place = 0; place < m_stored->size(); ++place) {
        if (m_stored->At(place).hasAccount) {
            accountOfStoredFile[place] = storedAccounts++;
        }
    }
    std::vector<std::uint32_t> here(storedAccounts, kGone);
    std::uint32_t account = 0;
    for (const auto& [index, place] : m_files) {
        if (!index->At(place).hasAccount) {
            continue;
        }
        if (index == m_stored.get()) {
            here[accountOfStoredFile[place]] = account;
        }
        ++account;
    }
    std::vector<std::uint32_t> nameOrder;
    nameOrder.reserve(m_stored->Orders()->alphabet.size());
    for (const std::uint32_t stored : m_stored->Orders()->alphabet) {
        // Accounts read again drop out. The bound check skips any order entry beyond the stored
        // accounts.
        if (stored < here.size() && here[stored] != kGone) {
            nameOrder.push_back(here[stored]);
        }
    }
    return nameOrder;
}

bool IndexedListing::ReadFilesChangedBefore(std::int64_t moment) const
{
    // True also when nothing was read.
    for (std::size_t place = 0; place < m_read->size(); ++place) {
        if (!m_read->At(place).stamp.StableBefore(moment)) {
            return false;
        }
    }
    return true;
}

IndexedAccountsInOrder IndexedListing::InOrder(const std::vector<std::uint32_t>& places) const
{
    return {places, m_accounts};
}

IndexedAccountsInOrder IndexedListing::Frequency()
{
    return InOrder(Order().frequency);
}

IndexedAccountsInOrder IndexedListing::Alphabet()
{
    return InOrder(Order().alphabet);
}

std::vector<const IndexedAccount*> IndexedListing::FrequencyMatching(const AccountFilter& filter)
{
    // Tried in listing order, where the accounts' texts lie one after the other
    // (in the Frequency tree's order each would be looked for elsewhere).
    std::vector<bool> matches(m_accounts.size());
    for (std::size_t place = 0; place < m_accounts.size(); ++place) {
        const IndexedAccount& account = m_accounts[place];
        matches[place] = filter.Matches(account.name, account.url, account.userName);
    }
    std::vector<const IndexedAccount*> matching;
    // The matches are gathered in frequency order, so the result is ordered as the Frequency tree
    // is.
    for (const std::uint32_t place : Order().frequency) {
        if (matches[place]) {
            matching.push_back(&m_accounts[place]);
        }
    }
    return matching;
}

std::optional<std::string_view> IndexedListing::FileOfFirstNamed(std::u16string_view name)
{
    // An account whose name no other account has needs no ordering to be the first.
    const auto named = [&](const IndexedAccount& account) { return account.name == name; };
    const auto first = std::find_if(m_accounts.begin(), m_accounts.end(), named);
    if (first == m_accounts.end()) {
        return std::nullopt;
    }
    if (std::find_if(first + 1, m_accounts.end(), named) == m_accounts.end()) {
        return first->fileName;
    }
    // Among accounts of the same name, the first in the list order wins.
    const std::vector<std::uint32_t>& list = Order().list;
    const auto place = std::find_if(list.begin(), list.end(), [&](std::uint32_t p) { return named(m_accounts[p]); });
    return m_accounts[*place].fileName;
}

std::int32_t IndexedListing::SortIndexOf(std::string_view fileName)
{
    const auto account = std::find_if(m_accounts.begin(), m_accounts.end(),
                                      [&](const IndexedAccount& a) { return a.fileName == fileName; });
    if (account == m_accounts.end()) {
        // A file with no account in the listing gives 0.
        return 0;
    }
    const auto place = static_cast<std::size_t>(account - m_accounts.begin());
    // Without hidden accounts, the sort index is found without computing the orders.
    if (NoneHidden()) {
        return SortIndexAmongUnhidden(m_accounts, place);
    }
    return Order().sortIndexes[place];
}

} // namespace lk
