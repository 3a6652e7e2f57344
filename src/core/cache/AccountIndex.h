#pragma once

#include "core/platform/FileStamp.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lk {

class AccountRecord;

// One file of the data folder as the account index knows it: its stamp when it
// was read and, when it held an account, what the explorer's orders, a search
// and a find by name look at. The texts lie in the index's blocks.
struct IndexedFile
{
    std::uint32_t nameBegin = 0;
    std::uint32_t nameSize = 0;
    FileStamp stamp;
    bool hasAccount = false;
    std::uint32_t useCount = 0;
    std::int32_t sortIndex = 0;
    bool hidden = false;
    std::uint32_t slotCount = 0;
    std::uint32_t accountNameBegin = 0;
    std::uint32_t accountNameSize = 0;
    std::uint32_t urlBegin = 0;
    std::uint32_t urlSize = 0;
    // Empty unless the user name's slot is in use.
    std::uint32_t userNameBegin = 0;
    std::uint32_t userNameSize = 0;
};

// The orders a refresh gives the accounts of an index, each account by its
// place among the index's files that hold one: what the ordering passes make
// of them, kept so that a command that finds every file unchanged need not run
// them again.
struct AccountOrders
{
    // The listed accounts in the Alphabet tree's order and in the Frequency tree's.
    std::vector<std::uint32_t> alphabet;
    std::vector<std::uint32_t> frequency;
    // Every account in the list's order.
    std::vector<std::uint32_t> list;
    // The SortIndex of each account, by its place.
    std::vector<std::int32_t> sortIndexes;
};

// What the ordering passes take of one account: accounts alike in all of it,
// in the same order, are ordered alike.
struct OrderingKeys
{
    std::u16string_view name;
    std::uint32_t useCount = 0;
    std::int32_t sortIndex = 0;
    bool hidden = false;
    bool hasSlots = false;

    friend bool operator==(const OrderingKeys&, const OrderingKeys&) = default;
};

// Those of the account named `name` that `file` holds.
inline OrderingKeys OrderingKeysOf(std::u16string_view name, const IndexedFile& file)
{
    return {name, file.useCount, file.sortIndex, file.hidden, file.slotCount != 0};
}

// What a command that lists, searches or finds accounts needs of each account
// file, beside the stamp of the file it came from: a store's accounts without
// their passwords, comments and the rest, which stay in the files. A file whose
// stamp is still the one here holds what the index says; the others are read.
// Only files read under a stable stamp belong here: no other stamp proves a
// file unchanged.
class AccountIndex
{
public:
    // Makes room for `files` files and about as many names and addresses.
    void Reserve(std::size_t files);
    // Adds a file that holds no account a load lists (not an account file, or
    // one whose line does not parse).
    void AddFile(std::string_view fileName, const FileStamp& stamp);
    // Adds a file and the account it holds.
    void AddAccount(std::string_view fileName, const FileStamp& stamp, const AccountRecord& record);
    // Adds a file and an account as the stored form gives them; its place in
    // the blocks is the index's own. For the reader of the stored index.
    void Add(IndexedFile file, std::string_view fileName, std::u16string_view accountName, std::string_view url,
             std::string_view userName);

    // The orders of the index's accounts, when it has them.
    void SetOrders(AccountOrders orders) { m_orders = std::move(orders); }
    const std::optional<AccountOrders>& Orders() const { return m_orders; }
    // How many of its files hold an account.
    std::size_t AccountCount() const { return m_accountCount; }

    std::size_t size() const { return m_files.size(); }
    bool empty() const { return m_files.empty(); }
    const IndexedFile& At(std::size_t place) const { return m_files[place]; }
    std::string_view FileNameOf(const IndexedFile& file) const { return Text(file.nameBegin, file.nameSize); }
    std::u16string_view AccountNameOf(const IndexedFile& file) const
    {
        return std::u16string_view(m_accountNames).substr(file.accountNameBegin, file.accountNameSize);
    }
    std::string_view UrlOf(const IndexedFile& file) const { return Text(file.urlBegin, file.urlSize); }
    std::string_view UserNameOf(const IndexedFile& file) const { return Text(file.userNameBegin, file.userNameSize); }

    // The place of the file of that name, or none. Lookups are quickest in the
    // listing order the index was made in: each starts where `next` says the
    // last one ended.
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t Find(std::string_view fileName, std::size_t& next) const;

private:
    std::string_view Text(std::uint32_t begin, std::uint32_t size) const
    {
        return std::string_view(m_texts).substr(begin, size);
    }
    std::uint32_t AddText(std::string_view text);

    std::vector<IndexedFile> m_files;
    // The files' names, addresses and user names, one after the other.
    std::string m_texts;
    // The accounts' names, one after the other.
    std::u16string m_accountNames;
    std::size_t m_accountCount = 0;
    std::optional<AccountOrders> m_orders;
};

} // namespace lk
