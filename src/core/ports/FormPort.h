#pragma once

namespace lk {

class AccountRecord;

// What the document asks of its account form: show an account, or reset to an
// empty, untitled one.
class FormPort
{
public:
    virtual ~FormPort() = default;
    // Shows `record`; false, changing nothing else, when it is null.
    virtual bool ShowAccount(AccountRecord* record) = 0;
    virtual void OnInitialUpdate() = 0;
    // Asked before the form shows another account, empties itself or goes away
    // at the user's wish: while its boxes differ from the account they showed,
    // the user chooses to save them, to drop them, or to stay. True when the form
    // may go on (nothing typed, saved, or dropped); false when it stays as it is.
    virtual bool ConfirmLeaving() { return true; }
};

} // namespace lk
