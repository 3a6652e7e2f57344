/*
 * Tests FollowRefresh, which decides how an open form follows a fresh read of its account and
 * which status text to show. Each case makes the new read from the shown record, or gives none
 * when the account is deleted, and says whether the user has typed. The resulting follow-up and
 * the exact status text are then compared.
 */
#include "core/editor/FormFollowUp.h"

#include "core/store/AccountRecord.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace lk {
namespace {

AccountRecord Shown()
{
    AccountRecord record;
    record.AccountName = u"Mail";
    record.Url = "https://mail.example";
    record.FileStem = "20240101120000";
    record.Kind = kKindSaved;
    record.SlotCount = 3;
    record.Slots[kPasswordSlot].Value = "secret";
    record.UseCount = 4;
    return record;
}

struct RefreshCase
{
    const char* what;
    // How the new read has the account; null when it is gone.
    std::function<std::optional<AccountRecord>(AccountRecord)> onDisk;
    bool edited;
    FormFollowUp followUp;
    std::u16string status;
};

// gtest finds this PrintTo through argument-dependent lookup and prints the case's description
// instead of raw bytes.
void PrintTo(const RefreshCase& c, std::ostream* out)
{
    *out << c.what;
}

class FollowRefreshTest : public testing::TestWithParam<RefreshCase>
{};

TEST_P(FollowRefreshTest, KeepsWhatWasTypedAndSaysWhatHappened)
{
    const RefreshCase& c = GetParam();
    const AccountRecord before = Shown();
    const std::optional<AccountRecord> now = c.onDisk(before);
    // A pointer into now is passed, or null when the account is gone.
    const FormRefresh refresh = FollowRefresh(before, now ? &*now : nullptr, c.edited);
    EXPECT_EQ(refresh.followUp, c.followUp) << c.what;
    EXPECT_EQ(refresh.status, c.status) << c.what;
}

std::optional<AccountRecord> Unchanged(AccountRecord record)
{
    return record;
}

// A use count and sort index changed elsewhere are not shown as a change.
std::optional<AccountRecord> UsedElsewhere(AccountRecord record)
{
    record.UseCount += 3;
    record.SortIndex = 7;
    return record;
}

std::optional<AccountRecord> PasswordChanged(AccountRecord record)
{
    record.Slots[kPasswordSlot].Value = "other";
    return record;
}

std::optional<AccountRecord> Renamed(AccountRecord record)
{
    record.AccountName = u"Post";
    return record;
}

std::optional<AccountRecord> NowInConflict(AccountRecord record)
{
    record.InConflict = true;
    return record;
}

std::optional<AccountRecord> Gone(const AccountRecord&)
{
    return std::nullopt;
}

// An untouched form shows a changed or renamed version, while a form with typing keeps its edits
// on that version. A deletion resets an untouched form, but with typing the edits are kept for a
// new account. A conflict keeps the form and points to the resolve tool.
const RefreshCase kCases[] = {
    {"unchanged", Unchanged, false, FormFollowUp::KeepShowing, u""},
    {"unchanged while typing", Unchanged, true, FormFollowUp::KeepShowing, u""},
    {"a use counted elsewhere is nothing to show", UsedElsewhere, false, FormFollowUp::KeepShowing, u""},
    {"changed, nothing typed", PasswordChanged, false, FormFollowUp::ShowNewVersion,
     u"The account \u201CMail\u201D was changed on disk; the form shows it as it is now."},
    {"changed while typing", PasswordChanged, true, FormFollowUp::KeepEditsOnNewVersion,
     u"The account \u201CMail\u201D was changed on disk; your edits are kept, and the other boxes show it as it is "
     u"now."},
    {"renamed, nothing typed", Renamed, false, FormFollowUp::ShowNewVersion,
     u"The account \u201CMail\u201D was renamed \u201CPost\u201D on disk; the form shows it as it is now."},
    {"renamed while typing", Renamed, true, FormFollowUp::KeepEditsOnNewVersion,
     u"The account \u201CMail\u201D was renamed \u201CPost\u201D on disk; your edits are kept, and the other "
     u"boxes show it as it is now."},
    {"in conflict now", NowInConflict, false, FormFollowUp::KeepShowing,
     u"The account \u201CMail\u201D was changed in two places; Tools > Resolve Conflicts... shows both versions."},
    {"deleted, nothing typed", Gone, false, FormFollowUp::Reset, u"The account \u201CMail\u201D was deleted on disk."},
    {"deleted while typing", Gone, true, FormFollowUp::KeepEditsAsNewAccount,
     u"The account \u201CMail\u201D was deleted on disk; Save keeps the form as a new account."},
};

// With no name generator the cases are numbered, and PrintTo supplies the readable description.
INSTANTIATE_TEST_SUITE_P(Cases, FollowRefreshTest, testing::ValuesIn(kCases));

} // namespace
} // namespace lk
