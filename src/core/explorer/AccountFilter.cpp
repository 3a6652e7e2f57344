#include "core/explorer/AccountFilter.h"

#include "core/platform/CaseFolding.h"
#include "core/platform/TextConversion.h"
#include "core/store/AccountRecord.h"

#include <algorithm>

namespace lk {

AccountFilter::AccountFilter(std::u16string_view text) : m_folded(FoldCase(text)) {}

bool AccountFilter::Contains(std::u16string_view text) const
{
    // Folding can only lengthen a text by a few units per character, so a text
    // shorter than a third of the folded filter can never contain it.
    if (text.size() * 3 < m_folded.size()) {
        return false;
    }
    return FoldCase(text).find(m_folded) != std::u16string::npos;
}

bool AccountFilter::Matches(const AccountRecord& record) const
{
    // SlotCount is compared as an unsigned number, as every walk of the slots does.
    return Matches(record.AccountName.view(), record.Url.view(),
                   kUserNameSlot < record.SlotCount ? record.Slots[kUserNameSlot].Value.view() : std::string_view());
}

bool AccountFilter::Matches(std::u16string_view name, std::string_view url, std::string_view userName) const
{
    return IsEmpty() || Contains(name) || Contains(FromEightBit(url)) ||
           (!userName.empty() && Contains(FromEightBit(userName)));
}

std::vector<AccountRecord*> AccountFilter::Apply(const std::vector<AccountRecord*>& accounts) const
{
    if (IsEmpty()) {
        return accounts;
    }
    std::vector<AccountRecord*> matching;
    std::copy_if(accounts.begin(), accounts.end(), std::back_inserter(matching),
                 [this](const AccountRecord* record) { return record != nullptr && Matches(*record); });
    return matching;
}

TreeListing AccountFilter::Apply(const TreeListing& listing) const
{
    if (IsEmpty()) {
        return listing;
    }
    TreeListing matching;
    matching.names = listing.names;
    for (std::size_t row = 0; row < listing.records.size(); ++row) {
        const AccountRecord* record = listing.records[row];
        if (record != nullptr && Matches(*record)) {
            if (listing.IsNotProtectedAt(row)) {
                matching.notProtectedRows.push_back(static_cast<std::uint32_t>(matching.records.size()));
            }
            if (listing.IsInConflictAt(row)) {
                matching.conflictRows.push_back(static_cast<std::uint32_t>(matching.records.size()));
            }
            matching.records.push_back(listing.records[row]);
            matching.spans.push_back(listing.spans[row]);
        }
    }
    return matching;
}

} // namespace lk
