#include "cli/AccountLookup.h"

#include "cli/Store.h"
#include "core/platform/TextConversion.h"

namespace lk::cli {
namespace {

// The account as RequireAccount finds it, or null; says nothing.
AccountRecord* FindAccount(Store& store, std::string_view name, std::optional<AccountRecord>& read, bool forSave)
{
    if (store.indexed) {
        const std::u16string wanted = FromEightBit(name);
        const std::optional<std::string_view> file = store.indexed->FileOfFirstNamed(wanted);
        if (!file) {
            return nullptr;
        }
        read = store.document.ReadListedAccount(*file);
        if (read && read->AccountName.view() == wanted) {
            if (forSave) {
                read->SortIndex = store.indexed->SortIndexOf(*file);
            }
            return &*read;
        }
        // The file changed since the folder was looked at: the store is read whole after all.
        read.reset();
        store.ListWhole();
    }
    return FirstAccountNamed(store, name);
}

} // namespace

AccountRecord* FirstAccountNamed(Store& store, std::string_view name)
{
    AccountList& list = store.document.Accounts();
    return list.GetAt(list.FindByName(FromEightBit(name)));
}

AccountRecord* RequireAccountNamed(Store& store, std::string_view name, std::ostream& err)
{
    // Read whole, the store's list holds the account itself, never `unused`.
    store.ListWhole();
    std::optional<AccountRecord> unused;
    return RequireAccount(store, name, unused, err, false);
}

AccountRecord* RequireAccount(Store& store, std::string_view name, std::optional<AccountRecord>& read,
                              std::ostream& err, bool forSave)
{
    AccountRecord* record = FindAccount(store, name, read, forSave);
    if (record == nullptr) {
        // A sync tool that replaces the account's file removes it first and
        // renames the new version in a moment later: the folder is looked at
        // once more after that moment before the account counts as missing.
        store.document.WaitOutSyncGap();
        store.Relist();
        record = FindAccount(store, name, read, forSave);
    }
    if (record == nullptr) {
        err << "ledgerkeeper-cli: no account named " << name << '\n';
    }
    return record;
}

} // namespace lk::cli
