#include "cli/AccountLookup.h"

#include "cli/Store.h"
#include "core/platform/TextConversion.h"

namespace lk::cli {

AccountRecord* FirstAccountNamed(Store& store, std::string_view name)
{
    AccountList& list = store.document.Accounts();
    return list.GetAt(list.FindByName(FromEightBit(name)));
}

AccountRecord* RequireAccountNamed(Store& store, std::string_view name, std::ostream& err)
{
    AccountRecord* record = FirstAccountNamed(store, name);
    if (record == nullptr) {
        err << "ledgerkeeper-cli: no account named " << name << '\n';
    }
    return record;
}

AccountRecord* RequireAccount(Store& store, std::string_view name, std::optional<AccountRecord>& read,
                              std::ostream& err, bool forSave)
{
    if (store.indexed) {
        const std::u16string wanted = FromEightBit(name);
        const std::optional<std::string_view> file = store.indexed->FileOfFirstNamed(wanted);
        if (!file) {
            err << "ledgerkeeper-cli: no account named " << name << '\n';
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
    return RequireAccountNamed(store, name, err);
}

} // namespace lk::cli
