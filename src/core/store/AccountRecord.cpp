/*
 * Copies an edited account into another record, and compares two records for the import's
 * duplicate test. Both walk only the slots in use.
 */
#include "core/store/AccountRecord.h"

namespace lk {

bool AccountRecord::CopyFrom(const AccountRecord& source)
{
    AuxText = source.AuxText;
    AccountName = source.AccountName;
    FileStem = source.FileStem;
    Url = source.Url;
    Aux64 = source.Aux64;
    SlotCount = source.SlotCount;
    Kind = source.Kind;
    UseCount = source.UseCount;
    // Bounded by the source's SlotsInUse, at most 4: with a SlotCount of 2, slots 2 and 3 of the
    // destination keep their old contents.
    for (std::size_t i = 0; i < source.SlotsInUse(); ++i) {
        Slots[i] = source.Slots[i];
    }
    Comment = source.Comment;
    // InConflict, LoadedFrom and ListedOnly stay the destination's own.
    NotProtected = source.NotProtected;
    return true;
}

bool IsSameAccount(const AccountRecord& a, const AccountRecord& b)
{
    if (a.AuxText != b.AuxText || a.AccountName != b.AccountName || a.Url != b.Url || a.Aux64 != b.Aux64 ||
        a.SlotCount != b.SlotCount || a.Kind != b.Kind) {
        return false;
    }
    // The SlotCounts are equal by now, so a's slots in use are also b's.
    for (std::size_t i = 0; i < a.SlotsInUse(); ++i) {
        const FieldSlot& x = a.Slots[i];
        const FieldSlot& y = b.Slots[i];
        if (x.Flag != y.Flag || x.Name != y.Name || x.Label != y.Label || x.Value != y.Value) {
            return false;
        }
    }
    return a.Comment == b.Comment;
}

} // namespace lk
