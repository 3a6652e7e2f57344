#pragma once

#include "core/explorer/ListingRule.h"

#include <string>
#include <vector>

namespace lk {

class AccountList;
class OrderingTable;

// What the document asks of the explorer pane. Filling a tree first runs that
// tree's ordering pass on the document's list, then has the pane rebuild the
// tree from the list's listed entries; both steps are here so that every pane
// (the window's, the command-line tool's, a test's) leaves the list in the same
// order with the same SortIndex values.
class ExplorerPort
{
public:
    enum class Tree
    {
        Frequency,
        Alphabet,
    };

    virtual ~ExplorerPort() = default;

    void FillAlphabetTree(AccountList& list);
    void FillFrequencyTree(AccountList& list);
    // FillAlphabetTree, then FillFrequencyTree, on one table of the list.
    void FillBothTrees(AccountList& list);
    // The same on a table of the list, which the caller applies to the list
    // once it has run every pass it wants.
    void FillAlphabetTree(OrderingTable& table);
    void FillFrequencyTree(OrderingTable& table);
    // Clears the selection of both trees, Frequency first, then Alphabet.
    virtual void ClearSelection() = 0;
    // Told just before a refresh reads the data folder: a pane that follows
    // the folder notes what the read is about to see, so that a change after
    // this moment is never taken for one already shown.
    virtual void BeforeReadingAccounts() {}
    // Told once the refresh has listed the data folder, before it looks at any
    // of its files: `names`, its account files in listing order, are the files
    // that a pane following the folder watches from now on.
    virtual void ListedAccountFiles(const std::vector<std::string>& names) { static_cast<void>(names); }

protected:
    // Rebuilds one tree: the root "Account List", then one item for each of
    // the listed entries of the list, in list order.
    virtual void RebuildTree(Tree tree, const TreeListing& listed) = 0;
};

} // namespace lk
