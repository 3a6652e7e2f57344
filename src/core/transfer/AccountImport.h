#pragma once

#include "core/transfer/AccountLineText.h"
#include "core/transfer/SaveAddedAccounts.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

class AccountList;

// What an import of account lines did, for the summary the user is shown.
struct AccountLineCounts
{
    std::size_t imported = 0;     // accounts saved as new account files
    std::size_t replaced = 0;     // accounts saved over a stored account's file: their line carried its stem
    std::size_t alreadyThere = 0; // lines whose account the store, or an earlier line, holds
    std::size_t skipped = 0;      // lines that do not parse, hidden accounts, accounts without a name
    std::size_t cut = 0;          // values of saved accounts cut to what the form reads of them
    std::size_t notSaved = 0;     // accounts added whose file could not be written
    // The names of the stored accounts that were replaced, in the order of the lines.
    std::vector<std::u16string> replacedNames;

    friend bool operator==(const AccountLineCounts&, const AccountLineCounts&) = default;
};

// Walks the lines of an import text (each up to and including its line feed;
// text after the last line feed is not read) and appends to `list` every account
// it does not hold yet; once every line is read, the accounts added are saved
// with `saveAll` in the order of their lines, `batchSize` at a time
// (SaveInBatches). Skipped: lines that do not
// parse, hidden accounts and accounts without a name. Already there: accounts
// that are the same as the first account of the list with that name, an
// account added by an earlier line included.
//
// A line keeps the stem it carries: when that is a stored account's stem (one
// of the list as it was before the walk), that account's file is replaced, and
// the summary names it. The saver is to write over no other file: a line that
// carries the stem of a file the list does not hold gets a new one. A stem that an earlier line of the same text was
// saved under is given up, and the store names a new file: two different lines never become one account. Each value is
// cut to what the form's box reads of it (KeepToReadLimits), and counted.
AccountLineCounts MergeAccountLines(const AccountLineText& lines, AccountList& list, const SaveAddedAccounts& saveAll,
                                    std::size_t batchSize = kAccountsSavedTogether);
AccountLineCounts MergeAccountLines(std::u16string_view text, AccountList& list, const SaveAddedAccounts& saveAll,
                                    std::size_t batchSize = kAccountsSavedTogether);

// The summary of an import of account lines, for example "Imported 12
// accounts; replaced 2 stored accounts (Bank, Mail); 3 were already there; 1
// line was skipped; 2 values were cut to fit." The parts after the first are
// said only when their number is not 0; more than ten replaced names end in
// "and N more".
std::u16string AccountLineImportSummary(const AccountLineCounts& counts);

} // namespace lk
