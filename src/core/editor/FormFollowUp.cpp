#include "core/editor/FormFollowUp.h"

#include "core/store/AccountRecord.h"

#include <string_view>

namespace lk {
namespace {

// "The account “NAME”" and what happened to it.
std::u16string AboutAccount(const AccountRecord& account, std::u16string_view happened)
{
    constexpr std::u16string_view kOpening = u"The account \u201C";
    constexpr std::u16string_view kClosing = u"\u201D";
    const std::u16string_view name = account.AccountName.view();
    std::u16string text;
    text.reserve(kOpening.size() + name.size() + kClosing.size() + happened.size());
    text.append(kOpening).append(name).append(kClosing).append(happened);
    return text;
}

// " was changed on disk", or, when the change renamed it, " was renamed “NEW”
// on disk": the old name alone would leave the user looking for an account
// that the trees no longer list.
std::u16string ChangedOnDisk(const AccountRecord& before, const AccountRecord& now)
{
    if (now.AccountName == before.AccountName) {
        return u" was changed on disk";
    }
    std::u16string text = u" was renamed \u201C";
    text.append(now.AccountName.view()).append(u"\u201D on disk");
    return text;
}

FormRefresh FollowUpOf(const AccountRecord& before, const AccountRecord* now, bool edited)
{
    if (now == nullptr) {
        if (edited) {
            return {FormFollowUp::KeepEditsAsNewAccount,
                    AboutAccount(before, u" was deleted on disk; Save keeps the form as a new account.")};
        }
        return {FormFollowUp::Reset, AboutAccount(before, u" was deleted on disk.")};
    }
    // A use counted by another process changes nothing the user can see.
    if (IsSameAccount(before, *now) && before.NotProtected == now->NotProtected) {
        return {FormFollowUp::KeepShowing, {}};
    }
    const std::u16string changed = ChangedOnDisk(before, *now);
    if (edited) {
        return {FormFollowUp::KeepEditsOnNewVersion,
                AboutAccount(before, changed + u"; your edits are kept, and the other boxes show it as it is now.")};
    }
    return {FormFollowUp::ShowNewVersion, AboutAccount(before, changed + u"; the form shows it as it is now.")};
}

} // namespace

FormRefresh FollowRefresh(const AccountRecord& before, const AccountRecord* now, bool edited)
{
    FormRefresh refresh = FollowUpOf(before, now, edited);
    // A second version is what the user most needs to hear of: whichever is
    // shown, the other one waits to be chosen or kept.
    if (now != nullptr && now->InConflict && !before.InConflict) {
        refresh.status = AboutAccount(before, u" was changed in two places; Tools > Resolve Conflicts... shows both "
                                              u"versions.");
    }
    return refresh;
}

} // namespace lk
