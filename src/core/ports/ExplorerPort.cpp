/*
 * Fills the explorer's trees by sorting a table built from the account list and rebuilding each
 * tree from it. Only then is the list reordered to match the table, so it is reordered once
 * however many trees are filled.
 */
#include "core/ports/ExplorerPort.h"

#include "core/store/AccountList.h"
#include "core/store/OrderingTable.h"

namespace lk {

void ExplorerPort::FillAlphabetTree(AccountList& list)
{
    OrderingTable table(list);
    FillAlphabetTree(table);
    list.Reorder(table);
}

void ExplorerPort::FillFrequencyTree(AccountList& list)
{
    OrderingTable table(list);
    FillFrequencyTree(table);
    list.Reorder(table);
}

void ExplorerPort::FillBothTrees(AccountList& list)
{
    OrderingTable table(list);
    FillAlphabetTree(table);
    // The frequency sort runs last, so the table that is applied to the list was last sorted by
    // frequency.
    FillFrequencyTree(table);
    list.Reorder(table);
}

void ExplorerPort::FillAlphabetTree(OrderingTable& table)
{
    table.SortByName();
    RebuildTree(Tree::Alphabet, ListedAccounts(table));
}

void ExplorerPort::FillFrequencyTree(OrderingTable& table)
{
    table.SortByFrequency();
    RebuildTree(Tree::Frequency, ListedAccounts(table));
}

} // namespace lk
