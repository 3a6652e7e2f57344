#pragma once

#include <string>

namespace lk {

class AccountRecord;

// What the form does with the account it shows when the accounts have been read
// again because their files changed on disk. Whatever the user has typed stays;
// the form shows another version only when nothing in it was edited.
enum class FormFollowUp
{
    // The account is as it was (a use counted elsewhere at most): the form
    // refers to its new record and changes nothing on screen.
    KeepShowing,
    // It changed and nothing was edited: the form shows it as it is now.
    ShowNewVersion,
    // It changed and the user was editing it: the boxes the user edited keep
    // the typed text, the others show the new version (KeepEditsOver).
    KeepEditsOnNewVersion,
    // It is gone and nothing was edited: the form is emptied.
    Reset,
    // It is gone and the user was editing it: the typed text stays in an
    // untitled form, which a Save stores as a new account.
    KeepEditsAsNewAccount,
};

struct FormRefresh
{
    FormFollowUp followUp = FormFollowUp::KeepShowing;
    // The status bar's line about it; empty when there is nothing to say.
    std::u16string status;
};

// `before` is the account the form showed, as it was read then; `now` the
// account of the same file stem as the new read has it, or null when it has
// none; `edited` whether the form's boxes differ from what it showed.
FormRefresh FollowRefresh(const AccountRecord& before, const AccountRecord* now, bool edited);

} // namespace lk
