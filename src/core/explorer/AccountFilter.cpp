#include "core/explorer/AccountFilter.h"

#include "core/platform/CaseFolding.h"
#include "core/platform/TextConversion.h"
#include "core/store/AccountRecord.h"

#include <algorithm>
#include <string_view>
#include <type_traits>

namespace lk {

AccountFilter::AccountFilter(std::u16string_view text) : m_folded(FoldCase(text)) {}

namespace {

template <class Char> bool IsAscii(std::basic_string_view<Char> text)
{
    return std::all_of(text.begin(), text.end(),
                       [](Char c) { return static_cast<std::make_unsigned_t<Char>>(c) < 0x80; });
}

template <class Char> char16_t AsciiLower(Char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c - 'A' + 'a') : static_cast<char16_t>(c);
}

} // namespace

template <class Char> bool AccountFilter::Contains(std::basic_string_view<Char> text) const
{
    // Folding can only lengthen a text by a few units per character, so a text
    // shorter than a third of the folded filter can never contain it.
    if (text.size() * 3 < m_folded.size()) {
        return false;
    }
    // Full case folding takes an ASCII text to its lower case, letter for
    // letter: such a text (nearly every address and user name, most names) is
    // compared without the folding tables.
    if (IsAscii(text)) {
        return std::search(text.begin(), text.end(), m_folded.begin(), m_folded.end(),
                           [](Char t, char16_t f) { return AsciiLower(t) == f; }) != text.end();
    }
    if constexpr (std::is_same_v<Char, char16_t>) {
        return FoldCase(text).find(m_folded) != std::u16string::npos;
    } else {
        return FoldCase(FromEightBit(text)).find(m_folded) != std::u16string::npos;
    }
}

bool AccountFilter::Matches(const AccountRecord& record) const
{
    // SlotCount is compared as an unsigned number, as every walk of the slots does.
    return Matches(record.AccountName.view(), record.Url.view(),
                   kUserNameSlot < record.SlotCount ? record.Slots[kUserNameSlot].Value.view() : std::string_view());
}

bool AccountFilter::Matches(std::u16string_view name, std::string_view url, std::string_view userName) const
{
    return IsEmpty() || Contains(name) || Contains(url) || (!userName.empty() && Contains(userName));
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
