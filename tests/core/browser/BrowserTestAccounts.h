/*
 * Builds account records for the browser tests. MakeAccount copies a TestAccount's fields onto a
 * new AccountRecord and fills its user-name and password slots from the stem. AddAccounts does the
 * same for each entry, in the order given.
 */
#pragma once

#include "core/store/AccountList.h"
#include "core/store/AccountRecord.h"

#include <memory>
#include <string>

namespace lk::test {

// An account as the form saves it, with a user name and a password.
struct TestAccount
{
    std::u16string name;
    std::string url;
    std::uint32_t uses = 0;
    // Tests that use positional initializers rely on this field order: name, URL, use count, stem.
    std::string stem;
    std::uint32_t slotCount = 3;
    std::int32_t kind = kKindSaved;
    bool notProtected = false;
};

inline std::unique_ptr<AccountRecord> MakeAccount(const TestAccount& account)
{
    auto record = std::make_unique<AccountRecord>();
    record->AccountName = account.name;
    record->Url = account.url;
    record->UseCount = account.uses;
    record->FileStem = account.stem;
    record->SlotCount = account.slotCount;
    record->Kind = account.kind;
    record->NotProtected = account.notProtected;
    // Both slot values come from the stem, so stem "bank" gives "user-bank" and "secret-bank".
    record->Slots[kUserNameSlot].Value = "user-" + account.stem;
    record->Slots[kPasswordSlot].Value = "secret-" + account.stem;
    record->Slots[kPasswordSlot].Flag = 1;
    return record;
}

inline void AddAccounts(AccountList& list, std::initializer_list<TestAccount> accounts)
{
    for (const TestAccount& account : accounts) {
        list.Add(MakeAccount(account));
    }
}

} // namespace lk::test
