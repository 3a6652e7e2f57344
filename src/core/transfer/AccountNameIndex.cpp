/*
 * Maps each account name, as a view into the list's first record of that name, to that record's
 * index and to the indexes of any later records of the same name. Duplicate tests then compare
 * only records that share a name.
 */
#include "core/transfer/AccountNameIndex.h"

#include "core/store/AccountList.h"

#include <algorithm>

namespace lk {

AccountNameIndex::AccountNameIndex(const AccountList& list)
{
    // Null entries are left out, but i stays the list position, so stored indexes match GetAt.
    for (std::ptrdiff_t i = 0; i < list.GetCount(); ++i) {
        if (const AccountRecord* record = list.GetAt(i)) {
            Appended(*record, i);
        }
    }
}

std::ptrdiff_t AccountNameIndex::Find(std::u16string_view name) const
{
    const auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second.first;
}

void AccountNameIndex::Appended(const AccountRecord& record, std::ptrdiff_t index)
{
    // Only the first record of a name supplies the key; later ones add just their index.
    const auto [it, added] = index_.try_emplace(record.AccountName.view());
    if (added) {
        it->second.first = index;
    } else {
        it->second.later.push_back(index);
    }
}

bool AccountNameIndex::IsHeld(const AccountList& list, const AccountRecord& record) const
{
    const AccountRecord* first = list.GetAt(Find(record.AccountName.view()));
    return first != nullptr && IsSameAccount(*first, record);
}

bool AccountNameIndex::IsHeldByAny(const AccountList& list, const AccountRecord& record) const
{
    const auto it = index_.find(record.AccountName.view());
    if (it == index_.end()) {
        return false;
    }
    const auto holds = [&](std::ptrdiff_t index) {
        const AccountRecord* held = list.GetAt(index);
        return held != nullptr && IsSameAccount(*held, record);
    };
    return holds(it->second.first) || std::any_of(it->second.later.begin(), it->second.later.end(), holds);
}

} // namespace lk
