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
#include <set>
#include <unordered_map>

namespace lk {
namespace {

constexpr std::size_t kMostNamesSaid = 10;

// "1 line was skipped", "2 lines were skipped".
std::string Counted(std::size_t n, std::string_view one, std::string_view many)
{
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The names of the stored accounts, by the stem of their file; the first
// account of a stem is the one its file gave.
std::unordered_map<std::string, std::u16string> StoredNamesByStem(const AccountList& list)
{
    std::unordered_map<std::string, std::u16string> names;
    for (const auto& record : list) {
        if (!record->FileStem.empty()) {
            names.emplace(record->FileStem.str(), record->AccountName.str());
        }
    }
    return names;
}

// Decides the file a line's account goes to. It keeps the stem its line carries
// unless an earlier line of the text was given that stem: then it gives it up,
// and the store names a new file. Returns the name of the stored account whose
// file it replaces, if it does.
std::optional<std::u16string> ClaimStem(AccountRecord& record, std::set<std::string, std::less<>>& stemsTaken,
                                        const std::unordered_map<std::string, std::u16string>& storedNames)
{
    const std::string stem = record.FileStem.str();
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
    AccountLineCounts counts;
    AccountNameIndex names(list);
    const std::unordered_map<std::string, std::u16string> storedNames = StoredNamesByStem(list);
    std::set<std::string, std::less<>> stemsTaken; // by earlier lines of this text
    std::vector<AccountRecord*> added;
    // Of each added account: the name of the stored account its file replaces,
    // if it does, and how many of its values were cut.
    std::vector<std::optional<std::u16string>> replacing;
    std::vector<std::size_t> cut;
    for (std::size_t position = 0;;) {
        const std::size_t feed = text.find(u'\n', position);
        if (feed == std::u16string_view::npos) {
            break;
        }
        const std::u16string_view line = text.substr(position, feed + 1 - position);
        position = feed + 1;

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
        std::optional<std::u16string> replacedName = ClaimStem(*record, stemsTaken, storedNames);
        AccountRecord& kept = *record;
        const std::ptrdiff_t index = list.GetCount();
        if (!list.Add(std::move(record))) {
            ++counts.notSaved;
            continue;
        }
        names.Appended(kept, index);
        added.push_back(&kept);
        replacing.push_back(std::move(replacedName));
        cut.push_back(valuesCut);
    }
    if (added.empty()) {
        return counts;
    }
    const std::vector<bool> saved = SaveInBatches(saveAll, added, batchSize);
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (!saved[i]) {
            ++counts.notSaved;
            continue;
        }
        counts.cut += cut[i];
        if (replacing[i]) {
            ++counts.replaced;
            counts.replacedNames.push_back(std::move(*replacing[i]));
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
