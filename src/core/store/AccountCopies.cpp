/*
 * Tells an account's own file apart from copies of it, and takes those copies out of a loaded list
 * of records. SetCopiesApart first resolves every stray to its account through the lookup. It then
 * moves each resolved stray into an AccountCopy and, by IsMergeableCopy and HoldsTheSameFields,
 * either merges its use count or marks a conflict.
 */
#include "core/store/AccountCopies.h"

#include <algorithm>

namespace lk {

bool IsAccountFileOf(std::string_view fileName, std::string_view stem)
{
    constexpr std::string_view kExtension = ".dat";
    // The size check together with both ends means the name is exactly the stem followed by .dat:
    // for stem "a", "a.dat" passes, while "ab.dat" and "a.dat.dat" fail.
    return fileName.size() == stem.size() + kExtension.size() && fileName.starts_with(stem) &&
           fileName.ends_with(kExtension);
}

bool HoldsTheSameFields(const AccountRecord& a, const AccountRecord& b)
{
    if (!IsSameAccount(a, b) || a.Aux32 != b.Aux32 || a.Aux4 != b.Aux4) {
        return false;
    }
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        const FieldSlot& x = a.Slots[i];
        const FieldSlot& y = b.Slots[i];
        if (x.Flag != y.Flag || x.Name != y.Name || x.Label != y.Label || x.Value != y.Value) {
            return false;
        }
    }
    return true;
}

bool IsMergeableCopy(const AccountRecord& account, const AccountRecord& copy)
{
    return account.NotProtected == copy.NotProtected && HoldsTheSameFields(account, copy);
}

CopiesSetApart SetCopiesApart(std::vector<std::unique_ptr<AccountRecord>>& records,
                              const std::vector<StrayRecord>& strays, const AccountFileLookup& accountFile)
{
    CopiesSetApart result;
    if (strays.empty()) {
        return result;
    }
    // Every stray finds its account before any is let go, and only the strays'
    // accounts are looked at: a folder with a few copies costs a few lookups,
    // whatever its number of records.
    std::vector<AccountRecord*> accountOf;
    accountOf.reserve(strays.size());
    for (const StrayRecord& stray : strays) {
        const std::string_view stem = records[stray.index]->FileStem.view();
        const std::optional<std::size_t> found = accountFile(stem);
        // A lookup result out of range, or one naming a record whose stem differs, leaves the
        // stray unresolved, so it stays among the records.
        AccountRecord* account = found && *found < records.size() ? records[*found].get() : nullptr;
        accountOf.push_back(account != nullptr && account->FileStem.view() == stem ? account : nullptr);
        if (accountOf.back() != nullptr) {
            // The same account can be pushed once for each of its strays; the duplicates are
            // removed at the end.
            result.changedAccounts.push_back(*found);
        }
    }
    for (std::size_t s = 0; s < strays.size(); ++s) {
        AccountRecord* account = accountOf[s];
        if (account == nullptr) {
            continue;
        }
        std::unique_ptr<AccountRecord>& copy = records[strays[s].index];
        const bool same = IsMergeableCopy(*account, *copy);
        if (!same) {
            account->InConflict = true;
        } else if (copy->UseCount > account->UseCount) {
            account->UseCount = copy->UseCount;
        }
        result.copies.push_back(AccountCopy{account->FileStem.str(), strays[s].fileName, same, std::move(*copy)});
        // The stray's place is left null, marking it as taken out of the records.
        copy.reset();
    }
    std::sort(result.changedAccounts.begin(), result.changedAccounts.end());
    result.changedAccounts.erase(std::unique(result.changedAccounts.begin(), result.changedAccounts.end()),
                                 result.changedAccounts.end());
    return result;
}

} // namespace lk
