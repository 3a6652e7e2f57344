#pragma once

#include "core/document/StoreWrite.h"
#include "core/store/AccountRecord.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

// One version of an account in conflict: a file of the data folder and the
// account as that file holds it now.
struct AccountVersion
{
    std::string fileName;
    AccountRecord record;
};

// An account whose file has copies in the data folder that differ from it in
// more than the use count. The first version is the account's own file (the
// one a save writes); the others follow in listing order.
struct AccountConflict
{
    std::string stem;
    std::vector<AccountVersion> versions;

    // The account's name as its own file holds it.
    std::u16string_view Name() const
    {
        return versions.empty() ? std::u16string_view() : versions.front().record.AccountName.view();
    }

    // Whether keeping the version in `keptFile`, or every version when it is
    // empty, keeps one whose file is not protected in a protected store.
    bool KeepsNotProtected(std::string_view keptFile) const
    {
        return std::any_of(versions.begin(), versions.end(), [keptFile](const AccountVersion& version) {
            return version.record.NotProtected && (keptFile.empty() || version.fileName == keptFile);
        });
    }
};

// How settling a conflict ended.
enum class ResolveOutcome
{
    Resolved,       // one account (or one for each version kept) and no copy left
    NoSuchConflict, // the account is not (or no longer) in conflict
    NoSuchVersion,  // the file named is not one of the account's versions
    Unreadable,     // the version to keep could not be read; nothing changed
    NotWritten,     // the version to keep could not be written; nothing was removed
    FilesLeft,      // what was kept is written, but some copies could not be removed
    // A version's file changed, went or could no longer be read since the
    // versions were shown, or a version came that was not shown; nothing changed.
    ChangedMeanwhile,
};

struct ConflictResolution
{
    ResolveOutcome outcome = ResolveOutcome::NoSuchConflict;
    // With NotWritten: why.
    StoreWrite write;
    // With FilesLeft: the versions still on disk besides the account's file.
    std::vector<std::string> filesLeft;
    // With ChangedMeanwhile: the files that no longer hold what was shown, and
    // those of versions that were not shown.
    std::vector<std::string> changed;
    // When every version was kept: the names the copies have as accounts of
    // their own, in the order of the versions.
    std::vector<std::u16string> newNames;

    bool Done() const { return outcome == ResolveOutcome::Resolved; }
};

} // namespace lk
