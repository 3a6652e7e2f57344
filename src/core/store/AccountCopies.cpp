#include "core/store/AccountCopies.h"

#include <unordered_map>

namespace lk {

bool IsAccountFileOf(std::string_view fileName, std::string_view stem)
{
    constexpr std::string_view kExtension = ".dat";
    return fileName.size() == stem.size() + kExtension.size() && fileName.starts_with(stem) &&
           fileName.ends_with(kExtension);
}

bool IsMergeableCopy(const AccountRecord& account, const AccountRecord& copy)
{
    return account.NotProtected == copy.NotProtected && IsSameAccount(account, copy);
}

std::vector<AccountCopy> SetCopiesApart(std::vector<std::unique_ptr<AccountRecord>>& records,
                                        const std::vector<StrayRecord>& strays)
{
    std::vector<AccountCopy> copies;
    if (strays.empty()) {
        return copies;
    }
    // Only the strays' stems are looked up, so a folder with a few copies costs
    // one pass over the records, whatever their number.
    std::unordered_map<std::string_view, AccountRecord*> accounts;
    for (const StrayRecord& stray : strays) {
        accounts.emplace(records[stray.index]->FileStem.view(), nullptr);
    }
    std::size_t nextStray = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (nextStray < strays.size() && strays[nextStray].index == i) {
            ++nextStray;
            continue;
        }
        const auto found = accounts.find(records[i]->FileStem.view());
        if (found != accounts.end() && found->second == nullptr) {
            found->second = records[i].get();
        }
    }
    // Every stray finds its account before any is let go: the map's keys are
    // the strays' own stems.
    std::vector<AccountRecord*> accountOf;
    accountOf.reserve(strays.size());
    for (const StrayRecord& stray : strays) {
        accountOf.push_back(accounts.at(records[stray.index]->FileStem.view()));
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
        copies.push_back(AccountCopy{account->FileStem.str(), strays[s].fileName, same});
        copy.reset();
    }
    return copies;
}

} // namespace lk
