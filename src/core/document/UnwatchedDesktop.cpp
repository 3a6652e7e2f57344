/*
 * Records the last declined question and the last message in place of showing them; captions and
 * owners are dropped.
 */
#include "core/document/UnwatchedDesktop.h"

namespace lk {

bool UnwatchedDesktop::AskYesNo(std::u16string_view text, std::u16string_view caption, Owner owner)
{
    static_cast<void>(caption);
    static_cast<void>(owner);
    declinedQuestion = text;
    return false;
}

void UnwatchedDesktop::ShowMessage(std::u16string_view text, std::u16string_view caption, Owner owner)
{
    static_cast<void>(caption);
    static_cast<void>(owner);
    lastMessage = text;
}

} // namespace lk
