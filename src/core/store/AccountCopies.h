#pragma once

#include "core/store/AccountRecord.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

// A file of the data folder whose line names the stem of another file's
// account: a version of that account under another name, such as a folder-sync
// tool's conflict copy or a backup a person made beside it. It is no account of
// its own; saving it as one would overwrite the account's file.
struct AccountCopy
{
    // The account it is a copy of, and its own name in the data folder.
    std::string stem;
    std::string fileName;
    // It differs from the account in nothing but its use count, SortIndex and
    // the header's user name, and was read in the same form (protected or
    // not): it can be merged into the account without asking anyone.
    bool sameAccount = false;
    // The copy as the load read it: what a delete may remove without asking
    // again. A copy that changed since is a version nobody has seen.
    AccountRecord version;
};

// Whether `fileName` is the account file of `stem`, the one file the store
// writes the account to.
bool IsAccountFileOf(std::string_view fileName, std::string_view stem);

// Whether two versions of an account hold the same line but for the use count
// and SortIndex: every field, all four slots whatever SlotCount says, and the
// fields only carried along (Aux32, Aux4). Unlike the import's duplicate test,
// nothing a file carries may be lost when one of the two is removed.
bool HoldsTheSameFields(const AccountRecord& a, const AccountRecord& b);

// Whether a copy can be merged into its account without a word from the user:
// the same account, read in the same form (protected or not), since a count is
// taken only from a version in the form the account was read in: a scrambled
// file put beside a protected one says nothing to be trusted.
bool IsMergeableCopy(const AccountRecord& account, const AccountRecord& copy);

// A record read from a file that is not the account file of its stem.
struct StrayRecord
{
    std::size_t index = 0; // its place in the records
    std::string fileName;
};

// What setting copies apart did: the copies, in listing order, and the places
// of the accounts whose use count or conflict mark changed, ascending.
struct CopiesSetApart
{
    std::vector<AccountCopy> copies;
    std::vector<std::size_t> changedAccounts;
};

// The place among the records of the one read from the account file of a
// stem, if any: how a load finds an account without looking at every record.
using AccountFileLookup = std::function<std::optional<std::size_t>(std::string_view stem)>;

// Takes out of `records` (one per account file read, in listing order) each
// stray whose stem is the stem of a record read from that stem's account file,
// leaving null in its place. The account keeps the higher use count of itself
// and the copies that differ in nothing else; any other copy marks it in
// conflict. A stray whose stem has no account file stays a record: it is the
// account.
CopiesSetApart SetCopiesApart(std::vector<std::unique_ptr<AccountRecord>>& records,
                              const std::vector<StrayRecord>& strays, const AccountFileLookup& accountFile);

} // namespace lk
