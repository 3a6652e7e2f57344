#include "core/transfer/AccountImport.h"

#include "core/platform/TextConversion.h"
#include "core/store/AccountLine.h"
#include "core/store/AccountList.h"
#include "core/store/FieldReadLimits.h"
#include "core/store/FileStem.h"
#include "core/transfer/AccountNameIndex.h"
#include "core/transfer/TransferText.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace lk {
namespace {

constexpr std::size_t kMostNamesSaid = 10;

// "1 line was skipped", "2 lines were skipped".
std::string Counted(std::size_t n, std::string_view one, std::string_view many)
{
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The names of the stored accounts, by the stem of their file; the first
// account of a stem is the one its file gave. Both are the list's own texts,
// which stay as they are while the lines are read.
using StoredNames = std::unordered_map<std::string_view, std::u16string_view>;
StoredNames StoredNamesByStem(const AccountList& list)
{
    StoredNames names;
    for (const auto& record : list) {
        if (!record->FileStem.empty()) {
            names.emplace(record->FileStem.view(), record->AccountName.view());
        }
    }
    return names;
}

// Decides the file the account of a line goes to, once it is in the list. It
// keeps the stem its line carries unless an earlier line of the text was given
// that stem: then it gives it up, and the store names a new file. The stems
// taken are those of accounts in the list, which keep them while the lines are
// read. Returns the name of the stored account whose file it replaces, if it does.
std::optional<std::u16string> ClaimStem(AccountRecord& record, std::unordered_set<std::string_view>& stemsTaken,
                                        const StoredNames& storedNames)
{
    const std::string_view stem = record.FileStem.view();
    if (!IsUsableStem(stem)) {
        return std::nullopt;
    }
    if (!stemsTaken.insert(stem).second) {
        record.FileStem = std::string_view();
        return std::nullopt;
    }
    const auto stored = storedNames.find(stem);
    return stored != storedNames.end() ? std::optional<std::u16string>(stored->second) : std::nullopt;
}

} // namespace

AccountLineCounts MergeAccountLines(std::u16string_view text, AccountList& list, const SaveAddedAccounts& saveAll,
                                    std::size_t batchSize)
{
    return MergeAccountLines(AccountLineText(text), list, saveAll, batchSize);
}

AccountLineCounts MergeAccountLines(const AccountLineText& lines, AccountList& list, const SaveAddedAccounts& saveAll,
                                    std::size_t batchSize)
{
    AccountLineCounts counts;
    AccountNameIndex names(list);
    const StoredNames storedNames = StoredNamesByStem(list);
    std::unordered_set<std::string_view> stemsTaken; // by earlier lines of this text
    std::vector<AccountRecord*> added;
    // Of each added account, how many of its values were cut; of those whose
    // file replaces a stored account's, few if any, their place in `added` and
    // the stored account's name.
    std::vector<std::size_t> cut;
    std::vector<std::pair<std::size_t, std::u16string>> replacing;
    std::u16string room;
    for (std::size_t i = 0; i < lines.Count(); ++i) {
        const std::u16string_view line = lines.Line(i, room);
        auto record = std::make_unique<AccountRecord>();
        if (!ParseAccountLine(line, *record) || !IsTransferred(*record)) {
            ++counts.skipped;
            continue;
        }
        // Held as the line reads, or as it is kept: a store that took a longer
        // value in before, and an earlier line of this text, both count.
        if (names.IsHeld(list, *record)) {
            ++counts.alreadyThere;
            continue;
        }
        const std::size_t valuesCut = KeepToReadLimits(*record);
        if (valuesCut != 0 && names.IsHeld(list, *record)) {
            ++counts.alreadyThere;
            continue;
        }
        AccountRecord& kept = *record;
        const std::ptrdiff_t index = list.GetCount();
        if (!list.Add(std::move(record))) {
            ++counts.notSaved;
            continue;
        }
        names.Appended(kept, index);
        if (std::optional<std::u16string> replacedName = ClaimStem(kept, stemsTaken, storedNames)) {
            replacing.emplace_back(added.size(), std::move(*replacedName));
        }
        added.push_back(&kept);
        cut.push_back(valuesCut);
    }
    if (added.empty()) {
        return counts;
    }
    const std::vector<bool> saved = SaveInBatches(saveAll, added, batchSize);
    auto replaced = replacing.begin();
    for (std::size_t i = 0; i < added.size(); ++i) {
        const bool replaces = replaced != replacing.end() && replaced->first == i;
        std::u16string* replacedName = replaces ? &(replaced++)->second : nullptr;
        if (!saved[i]) {
            ++counts.notSaved;
            continue;
        }
        counts.cut += cut[i];
        if (replacedName != nullptr) {
            ++counts.replaced;
            counts.replacedNames.push_back(std::move(*replacedName));
        } else {
            ++counts.imported;
        }
    }
    return counts;
}

std::u16string AccountLineImportSummary(const AccountLineCounts& counts)
{
    std::u16string text = Wide("Imported " + Counted(counts.imported, "account", "accounts"));
    if (counts.replaced != 0) {
        text += Wide("; replaced " + Counted(counts.replaced, "stored account", "stored accounts") + " (");
        const std::size_t said = std::min(counts.replacedNames.size(), kMostNamesSaid);
        for (std::size_t i = 0; i < said; ++i) {
            text += (i == 0 ? u"" : u", ") + counts.replacedNames[i];
        }
        if (said < counts.replacedNames.size()) {
            text += Wide(" and " + std::to_string(counts.replacedNames.size() - said) + " more");
        }
        text += u")";
    }
    if (counts.alreadyThere != 0) {
        text += Wide("; " + Counted(counts.alreadyThere, "was already there", "were already there"));
    }
    if (counts.skipped != 0) {
        text += Wide("; " + Counted(counts.skipped, "line was skipped", "lines were skipped"));
    }
    if (counts.cut != 0) {
        text += Wide("; " + Counted(counts.cut, "value was cut to fit", "values were cut to fit"));
    }
    text += u".";
    return text;
}

} // namespace lk
