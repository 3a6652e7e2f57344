#include "cli/AccountLookup.h"

#include "cli/Store.h"
#include "cli/VisibleText.h"
#include "core/platform/CaseFolding.h"
#include "core/platform/TextConversion.h"

namespace lk::cli {
namespace {

// The first listed name that differs from `wanted` only in case: what a
// person who typed "bank" for "Bank" meant.
template <typename Names> std::optional<std::u16string> NameInOtherCase(const Names& names, std::u16string_view wanted)
{
    const std::u16string folded = FoldCase(wanted);
    for (const std::u16string_view name : names) {
        if (name != wanted && FoldCase(name) == folded) {
            return std::u16string(name);
        }
    }
    return std::nullopt;
}

std::optional<std::u16string> ListedNameInOtherCase(Store& store, std::u16string_view wanted)
{
    std::vector<std::u16string_view> names;
    if (store.indexed) {
        for (const IndexedAccount& account : store.indexed->InListingOrder()) {
            names.push_back(account.name);
        }
    } else {
        const AccountList& list = store.document.Accounts();
        for (std::ptrdiff_t i = 0; i < list.GetCount(); ++i) {
            names.push_back(list.GetAt(i)->AccountName.view());
        }
    }
    return NameInOtherCase(names, wanted);
}

void TellNoAccountNamed(Store& store, std::string_view name, std::ostream& err)
{
    err << "ledgerkeeper-cli: No account named \"" << VisibleText(name) << "\".";
    if (const auto meant = ListedNameInOtherCase(store, FromEightBit(name))) {
        err << " Did you mean \"" << VisibleText(ToEightBit(*meant)) << "\"?";
    }
    err << '\n';
}

// The account as RequireAccount finds it, or null; says nothing.
AccountRecord* FindAccount(Store& store, std::string_view name, std::optional<AccountRecord>& read, bool forSave)
{
    if (store.indexed) {
        const std::u16string wanted = FromEightBit(name);
        const std::optional<std::string_view> file = store.indexed->FileOfFirstNamed(wanted);
        if (!file) {
            return nullptr;
        }
        read = store.document.Store().ReadListedAccount(*file);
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
        store.document.Store().WaitOutSyncGap();
        store.Relist();
        record = FindAccount(store, name, read, forSave);
    }
    if (record == nullptr) {
        TellNoAccountNamed(store, name, err);
    }
    return record;
}

} // namespace lk::cli
