/*
 * Moves text between an account record and the form's boxes. It cuts typed text to the read limits
 * and names the boxes that those limits or the record's field sizes would cut. It widens the slot
 * count to cover filled login boxes, fills boxes from a record, and merges the user's edits over
 * the stored version. CutBoxes runs the same ApplyReadLimits, so the boxes it names are the ones
 * whose text would not be kept whole.
 */
#include "core/editor/FormBoxes.h"

#include "core/platform/TextConversion.h"
#include "core/store/AccountRecord.h"

#include <algorithm>
#include <utility>

namespace lk {
namespace {

void Limit(std::u16string& text, std::size_t limit)
{
    // Only the length of what CutWide returns is used, so text is shortened in place.
    text.resize(CutWide(text, limit).size());
}

// A slot past the record's count shows as an empty box, and Slots is not read for it.
std::u16string ShownSlotValue(const AccountRecord& record, std::size_t slot)
{
    // SlotCount is compared as an unsigned number, as every walk of the slots does.
    return slot < record.SlotCount ? FromEightBit(record.Slots[slot].Value.view()) : std::u16string();
}

} // namespace

FormBoxes ApplyReadLimits(FormBoxes boxes)
{
    Limit(boxes.account, kAccountBoxLimit);
    Limit(boxes.url, kUrlBoxLimit);
    Limit(boxes.userName, kLoginBoxLimit);
    Limit(boxes.accountId, kLoginBoxLimit);
    Limit(boxes.password, kLoginBoxLimit);
    Limit(boxes.comment, kCommentBoxLimit);
    return boxes;
}

std::uint32_t SlotCountCovering(std::uint32_t slotCount, const FormBoxes& boxes)
{
    const std::pair<std::size_t, const std::u16string*> loginBoxes[] = {
        {kPasswordSlot, &boxes.password}, {kUserNameSlot, &boxes.userName}, {kAccountIdSlot, &boxes.accountId}};
    // The count only grows: each non-empty login box raises it to one past that box's slot, and an
    // empty box leaves it as it is.
    std::uint32_t covering = slotCount;
    for (const auto& [slot, box] : loginBoxes) {
        if (!box->empty()) {
            covering = std::max(covering, static_cast<std::uint32_t>(slot + 1));
        }
    }
    return covering;
}

std::vector<std::string_view> CutBoxes(const FormBoxes& typed)
{
    const FormBoxes read = ApplyReadLimits(typed);
    std::vector<std::string_view> cut;
    const auto check = [&cut](std::string_view name, const std::u16string& typedText, const std::u16string& readText,
                              bool fits) {
        // A box is named when the read limits shortened it or when the shortened text still does
        // not fit its record field, once at most, in the order of the checks below.
        if (readText.size() < typedText.size() || !fits) {
            cut.push_back(name);
        }
    };
    using Name = decltype(AccountRecord::AccountName);
    using Url = decltype(AccountRecord::Url);
    using Login = decltype(FieldSlot::Value);
    using Comment = decltype(AccountRecord::Comment);
    check("name", typed.account, read.account, read.account.size() <= Name::kMostUnits);
    // URL and login boxes are checked after ToEightBit, since their fields hold eight-bit text;
    // the name and the comment are counted in wide units against kMostUnits.
    check("URL", typed.url, read.url, Url::Fits(ToEightBit(read.url)));
    check("user name", typed.userName, read.userName, Login::Fits(ToEightBit(read.userName)));
    check("account ID", typed.accountId, read.accountId, Login::Fits(ToEightBit(read.accountId)));
    check("password", typed.password, read.password, Login::Fits(ToEightBit(read.password)));
    check("comment", typed.comment, read.comment, read.comment.size() <= Comment::kMostUnits);
    return cut;
}

FormBoxes ShownBoxes(const AccountRecord& record)
{
    FormBoxes boxes;
    boxes.account = record.AccountName.str();
    boxes.url = FromEightBit(record.Url.view());
    boxes.userName = ShownSlotValue(record, kUserNameSlot);
    boxes.accountId = ShownSlotValue(record, kAccountIdSlot);
    boxes.password = ShownSlotValue(record, kPasswordSlot);
    boxes.comment = record.Comment.str();
    return boxes;
}

FormBoxes KeepEditsOver(const FormBoxes& shown, const FormBoxes& typed, const FormBoxes& stored)
{
    FormBoxes boxes;
    for (std::u16string FormBoxes::*box : kFormBoxOrder) {
        // With shown "a", typed "b" and stored "c" the box gets "b"; with typed "a" (left
        // untouched) it gets the stored "c", so a change made elsewhere stays unless the user
        // edited that box.
        boxes.*box = typed.*box != shown.*box ? typed.*box : stored.*box;
    }
    return boxes;
}

} // namespace lk
