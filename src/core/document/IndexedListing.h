#pragma once

#include "core/cache/AccountIndex.h"
#include "core/cache/IndexCacheFiles.h"
#include "core/platform/FileStamp.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lk {

class AccountFilter;
class OpenFolder;

// One account of an indexed listing: what a command that lists or searches
// shows of it, and the file it lies in.
struct IndexedAccount
{
    std::u16string_view name;
    std::string_view url;
    // Empty unless its slot is in use.
    std::string_view userName;
    std::string_view fileName;
    // What the index knows of its file besides.
    const IndexedFile* file = nullptr;
};

// The accounts of a listing in one of its orders, read where the listing keeps
// them: a hundred thousand of them are not copied to be walked once. Valid
// while the listing is.
class IndexedAccountsInOrder
{
public:
    IndexedAccountsInOrder(std::span<const std::uint32_t> places, std::span<const IndexedAccount> accounts)
        : m_places(places), m_accounts(accounts)
    {}

    class Iterator
    {
    public:
        using Place = std::span<const std::uint32_t>::iterator;
        Iterator(Place place, std::span<const IndexedAccount> accounts) : m_place(place), m_accounts(accounts) {}
        const IndexedAccount& operator*() const { return m_accounts[*m_place]; }
        Iterator& operator++()
        {
            ++m_place;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_place == other.m_place; }

    private:
        Place m_place;
        std::span<const IndexedAccount> m_accounts;
    };

    Iterator begin() const { return {m_places.begin(), m_accounts}; }
    Iterator end() const { return {m_places.end(), m_accounts}; }
    std::size_t size() const { return m_places.size(); }

private:
    std::span<const std::uint32_t> m_places;
    std::span<const IndexedAccount> m_accounts;
};

// The orders a refresh gives `accounts` (in listing order), each account by
// its place among them.
AccountOrders OrderAccounts(std::span<const IndexedAccount> accounts);
// Gives `index` the orders a refresh gives its accounts, to be kept with it.
void AddOrders(AccountIndex& index);

// The accounts of a store as a refresh lists them (the same accounts, in the
// same orders), made from the account index and the files whose stamps changed
// since it was written, without reading the others: what a command that only
// lists, searches or finds one account by name needs.
class IndexedListing
{
public:
    // The listing of the folder `folder`, whose account files are `names` (in
    // listing order) with their stamps as a look just found them; `stored` is
    // the index as kept, `recentFrom` as RecentFrom gave it for the look. Nothing
    // when a file is one that only a whole load can place: a copy of another
    // file's account, a protected file.
    static std::optional<IndexedListing> Make(AccountIndex stored, const OpenFolder& folder,
                                              std::span<const std::string> names,
                                              std::span<const std::optional<FileStamp>> stamps,
                                              std::u16string_view userName, std::int64_t recentFrom);

    // Every account, hidden ones included, in listing order: the order a
    // refresh reads them in before ordering them.
    const std::vector<IndexedAccount>& InListingOrder() const { return m_accounts; }
    // The listed accounts in the Frequency tree's order, and in the Alphabet
    // tree's; ordered at the first call of either. Valid while the listing is.
    IndexedAccountsInOrder Frequency();
    IndexedAccountsInOrder Alphabet();
    // The listed accounts that `filter` matches, in the Frequency tree's order.
    std::vector<const IndexedAccount*> FrequencyMatching(const AccountFilter& filter);
    // The file of the first account named `name` in the list's order, as the
    // store's find by name gives it; hidden and unlisted accounts count.
    std::optional<std::string_view> FileOfFirstNamed(std::u16string_view name);
    // The SortIndex that a refresh gives the account in `fileName`, which a
    // save writes into its file; 0 for a file that holds no listed account.
    std::int32_t SortIndexOf(std::string_view fileName);
    // How many account files were read rather than known from the index, and
    // how many of them under a stable stamp.
    std::size_t FilesRead() const { return m_filesRead; }
    std::size_t StableReads() const { return m_stableReads; }
    // The index of the folder as listed now, with its orders: what the kept
    // one knew of the files unchanged since, and what was read of the others
    // (those stable before `recentFrom`). For when enough files were read to
    // keep it anew.
    [[nodiscard]] AccountIndex Renewed(std::int64_t recentFrom);
    // Has the listing keep in `files` what ordering its accounts costs, once
    // it has had to order them (the index's orders were not made of accounts
    // alike to them): the index anew, orders included (as Renewed gives it for
    // `recentFrom`), when every file it read had changed last before
    // `quietFrom`; else the orders alone, where it first looks for them before
    // ordering. Either way the commands after it take them instead of ordering
    // again. While files change every few seconds, writing the whole index each
    // time would cost more than it saves.
    void KeepOrdersIn(IndexCacheFiles files, std::int64_t recentFrom, std::int64_t quietFrom);

private:
    IndexedListing() = default;
    // The accounts' orders as a refresh gives them, once: as the index keeps them
    // when its accounts are alike to these; else, with no account hidden, made
    // from the two keys they follow; else as the orders file keeps them for
    // accounts alike, else made by the ordering passes (and kept).
    const AccountOrders& Order();
    // Whether the index's accounts are these, or alike to them in every key.
    bool OrderedAsStored() const;
    IndexedAccountsInOrder InOrder(const std::vector<std::uint32_t>& places) const;
    bool NoneHidden() const;
    // The name order of the index's orders, of the accounts still here, by their places here.
    std::vector<std::uint32_t> StoredNameOrderHere() const;
    // Whether every file read now had changed last before `moment`.
    bool ReadFilesChangedBefore(std::int64_t moment) const;

    // The index as kept, and the files read now; the accounts point into both,
    // which stay where they are when the listing moves.
    std::unique_ptr<AccountIndex> m_stored;
    std::unique_ptr<AccountIndex> m_read;
    // Every file of the listing that was known or read, in its order: which
    // index holds it, and where.
    std::vector<std::pair<const AccountIndex*, std::size_t>> m_files;
    // Every account in listing order.
    std::vector<IndexedAccount> m_accounts;
    // Once known, whether the accounts' orders are the stored index's, and
    // what they are when not.
    bool m_storedOrdersHold = false;
    std::optional<AccountOrders> m_ownOrders;
    // What KeepOrdersIn was given.
    std::optional<IndexCacheFiles> m_keepIn;
    std::int64_t m_keepRecentFrom = 0;
    std::int64_t m_keepQuietFrom = 0;
    std::size_t m_filesRead = 0;
    std::size_t m_stableReads = 0;
};

} // namespace lk
