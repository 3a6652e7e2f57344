#include "core/store/FieldReadLimits.h"

#include "core/store/AccountRecord.h"

namespace lk {

std::size_t KeepToReadLimits(AccountRecord& record)
{
    std::size_t cut = 0;
    cut += CutToBox(record.AccountName, kAccountBoxLimit) ? 1 : 0;
    cut += CutToBox(record.Url, kUrlBoxLimit) ? 1 : 0;
    for (const std::size_t slot : {kUserNameSlot, kAccountIdSlot, kPasswordSlot}) {
        // A slot beyond the count shows as an empty box: the form never reads its text.
        if (slot < record.SlotCount) {
            cut += CutToBox(record.Slots[slot].Value, kLoginBoxLimit) ? 1 : 0;
        }
    }
    cut += CutToBox(record.Comment, kCommentBoxLimit) ? 1 : 0;
    return cut;
}

} // namespace lk
