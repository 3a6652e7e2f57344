/*
 * Sorts the list by making an OrderingTable of it, letting the table work out the new order, then
 * applying that order with Reorder. Reorder first writes each record's new SortIndex, then moves
 * the owning pointers into the table's order.
 */
#include "core/store/AccountList.h"
#include "core/store/AccountOrder.h"
#include "core/store/OrderingTable.h"

namespace lk {

// Compares raw UTF-16 units, so case and locale play no part.
bool NameComesFirst(const AccountRecord& p, const AccountRecord& q)
{
    return p.AccountName.view() < q.AccountName.view();
}

// Descending: the most-used account comes first.
bool CountComesFirst(const AccountRecord& p, const AccountRecord& q)
{
    return p.UseCount > q.UseCount;
}

void AccountList::SortByName()
{
    OrderingTable table(*this);
    table.SortByName();
    Reorder(table);
}

void AccountList::SortByFrequency()
{
    OrderingTable table(*this);
    table.SortByFrequency();
    Reorder(table);
}

void AccountList::Reorder(const OrderingTable& table)
{
    // A table of another size was not made of this list as it stands, so the list is left
    // untouched.
    if (table.entries_.size() != records_.size()) {
        return;
    }
    // The SortIndex values first, in the list's order, which is close to the
    // order the records lie in memory.
    for (std::size_t i = 0; i < records_.size(); ++i) {
        records_[i]->SortIndex = table.entries_[i].sortIndex;
    }
    std::vector<std::unique_ptr<AccountRecord>> ordered;
    ordered.reserve(records_.size());
    // Each entry of order_ is taken as the current index of the record that goes next.
    for (const std::uint32_t from : table.order_) {
        ordered.push_back(std::move(records_[from]));
    }
    records_ = std::move(ordered);
}

} // namespace lk
