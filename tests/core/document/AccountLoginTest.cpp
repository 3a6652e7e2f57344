/*
 * Checks what a Login does with the shown account: LoginAccount counts one use, writes the form
 * boxes into the record, saves it and asks the scripted desktop to open the address that
 * LoginAddress builds from the URL and the account name. Each test stores a record with
 * StoredAsShown and runs a Login. It then compares the in-memory record, the record reloaded from
 * its file, and what the desktop was asked to open, ask or show. The parameterised launch suite
 * also checks that a launch record, taken back through LaunchRecords, is left only when a web page
 * was really opened.
 */
#include "core/document/AccountLogin.h"

#include "core/browser/LaunchRecords.h"
#include "core/document/DocumentFixture.h"
#include "core/editor/EditorTexts.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace lk {
namespace {

using test::MakeAccount;
using Shown = test::ScriptedDesktop::Shown;

// Every test starts from one saved account "Mail" with three slots in use and four uses, so a
// single Login must bring the count to five.
class AccountLoginTest : public test::DocumentFixture
{
protected:
    AccountRecord shown;
    std::string stem;

    void SetUp() override
    {
        // The trailing 3 is the number of slots in use; later tests expect it to be kept.
        shown = MakeAccount({u"Mail", "mail.example", "me", "id-1", "pw", u"note", 3});
        shown.UseCount = 4;
        // The stem names the account's file, so Reloaded sees what the Login wrote to disk, not
        // the in-memory copy.
        stem = StoredAsShown(shown);
    }

    AccountRecord Reloaded() { return LoadedStem(stem).value(); }
};

TEST_F(AccountLoginTest, CountsOneUseSavesAndOpensTheLoginAddress)
{
    EXPECT_EQ(LoginAccount(*document, &shown, ShownBoxes(shown)), LoginOutcome::Launched);
    EXPECT_EQ(shown.UseCount, 5U);
    EXPECT_EQ(Reloaded().UseCount, 5U);
    EXPECT_EQ(desktop.openedAddresses, std::vector<std::string>{"http://mail.example?LedgerAt=Mail"});
    EXPECT_TRUE(desktop.questions.empty());
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(form.resets, 0) << "Login does not reset the form";

    // The result is discarded; only the second increment matters here, from 5 to 6 on disk.
    static_cast<void>(LoginAccount(*document, &shown, ShownBoxes(shown)));
    EXPECT_EQ(Reloaded().UseCount, 6U) << "each Login counts exactly one";
}

TEST_F(AccountLoginTest, EmptyBoxesLeaveTheirFieldsAlone)
{
    FormBoxes boxes = ShownBoxes(shown);
    boxes.userName.clear();
    boxes.password.clear();
    boxes.comment.clear();
    // The flag is cleared first, so the check below shows that an empty password box does not set
    // it.
    shown.Slots[kPasswordSlot].Flag = 0;
    static_cast<void>(LoginAccount(*document, &shown, boxes));
    const AccountRecord saved = Reloaded();
    EXPECT_EQ(saved.Slots[kUserNameSlot].Value.view(), "me") << "a cleared user name is kept";
    EXPECT_EQ(saved.Slots[kPasswordSlot].Value.view(), "pw");
    EXPECT_EQ(saved.Slots[kPasswordSlot].Flag, 0) << "no password typed, flag as it was";
    EXPECT_EQ(saved.Comment.view(), u"note");
    EXPECT_EQ(saved.SlotCount, 3U) << "empty boxes never shrink the slots in use";
}

TEST_F(AccountLoginTest, TypedBoxesGoIntoTheRecord)
{
    // With one slot in use, a typed user name lies outside it; the save must grow the count to 2
    // so that it shows again.
    shown.SlotCount = 1;
    shown.Slots[kPasswordSlot].Flag = 0;
    FormBoxes boxes = ShownBoxes(shown);
    boxes.userName = u"typed user";
    boxes.password = u"typed pw";
    // 130 characters go in and 126 come back, because the account box is cut to its limit when
    // read.
    boxes.account = std::u16string(130, u'n');
    static_cast<void>(LoginAccount(*document, &shown, boxes));
    const AccountRecord saved = Reloaded();
    EXPECT_EQ(saved.Slots[kUserNameSlot].Value.view(), "typed user");
    EXPECT_EQ(saved.SlotCount, 2U) << "the typed user name shows again";
    EXPECT_EQ(saved.Slots[kPasswordSlot].Flag, 1);
    EXPECT_EQ(saved.AccountName.view(), std::u16string(126, u'n')) << "the box is read with its limit";
    EXPECT_EQ(saved.Kind, kKindSaved);
}

TEST_F(AccountLoginTest, NoAccountReadsSavesAndOpensNothing)
{
    // Snapshot of the data folder; a Login without an account must leave it unchanged.
    const auto files = DataFiles();
    EXPECT_EQ(LoginAccount(*document, nullptr, ShownBoxes(shown)), LoginOutcome::NoAccount);
    EXPECT_TRUE(document->LaunchLogin(nullptr));
    EXPECT_TRUE(desktop.openedAddresses.empty());
    EXPECT_EQ(DataFiles(), files);
}

TEST_F(AccountLoginTest, AddressJoinsTheUrlsQueryWithTheEncodedName)
{
    struct Row
    {
        std::string url;
        std::u16string name;
        std::u16string address;
    };
    for (const Row& row :
         {Row{"https://x.example/?q=1", u"Mail", u"https://x.example/?q=1&LedgerAt=Mail"},
          Row{"x.example#top", u"A & B", u"x.example?LedgerAt=A%20%26%20B#top"}, Row{"", u"Mail", u"?LedgerAt=Mail"}}) {
        shown.Url = row.url;
        shown.AccountName = row.name;
        EXPECT_EQ(LoginAddress(shown), row.address);
    }
}

TEST_F(AccountLoginTest, BlanksAroundTheUrlAreIgnoredForOpeningOnly)
{
    // The blanks are trimmed only for the address handed to the desktop; the record is saved with
    // the URL as it stands.
    shown.Url = " \thttps://mail.example/in  ";
    EXPECT_EQ(LoginAccount(*document, &shown, ShownBoxes(shown)), LoginOutcome::Launched);
    EXPECT_EQ(desktop.openedAddresses, std::vector<std::string>{"https://mail.example/in?LedgerAt=Mail"});
    const AccountRecord saved = Reloaded();
    EXPECT_EQ(saved.Url.view(), " \thttps://mail.example/in  ") << "the stored URL is unchanged";
    EXPECT_EQ(saved.UseCount, 5U);
}

TEST_F(AccountLoginTest, EmptyUrlStillCountsAndSavesButOpensNothing)
{
    // With an empty URL, the use is still counted and saved, but there is nothing to open.
    shown.Url = "";
    static_cast<void>(LoginAccount(*document, &shown, ShownBoxes(shown)));
    EXPECT_EQ(Reloaded().UseCount, 5U);
    EXPECT_TRUE(desktop.openedAddresses.empty());
}

TEST_F(AccountLoginTest, LocalProgramsAreNeverOpened)
{
    // Each scheme here is refused; nothing is opened and no message is shown.
    for (const char* url : {"javascript:alert(1)", "file:///bin/sh", "mailto:me@example.com"}) {
        shown.Url = url;
        static_cast<void>(LoginAccount(*document, &shown, ShownBoxes(shown)));
    }
    EXPECT_TRUE(desktop.openedAddresses.empty());
    EXPECT_TRUE(desktop.messages.empty()) << "refused silently";
}

TEST_F(AccountLoginTest, FailedSaveIsShownAndTheSiteStillOpens)
{
    // BreakDataFolder makes the write fail with "Not a directory". The outcome is SaveFailed, the
    // message is the program's line plus that reason, and the address still opens.
    BreakDataFolder();
    EXPECT_EQ(LoginAccount(*document, &shown, ShownBoxes(shown)), LoginOutcome::SaveFailed);
    EXPECT_EQ(desktop.messages, (std::vector<Shown>{{std::u16string(kSaveFailedMessage) + u"\nNot a directory",
                                                     std::u16string(kErrorCaption), DesktopPort::Owner::Form}}));
    EXPECT_EQ(desktop.openedAddresses, std::vector<std::string>{"http://mail.example?LedgerAt=Mail"});
    EXPECT_EQ(shown.UseCount, 5U) << "the count stays in memory";
}

// A Login lets the browser extension fill its account once without a click,
// into a page of its site: only when its page was really opened.
struct LaunchCase
{
    // opensAddresses and addressOpens set whether the scripted desktop opens addresses at all and
    // whether an open succeeds; launched says whether a launch record must then be found.
    const char* name;
    const char* url;
    bool opensAddresses;
    bool addressOpens;
    bool launched;
};

// Only the first row leaves a launch: a web address that the desktop opened successfully. A failed
// open, a desktop that opens nothing, or a mailto URL leave none.
const LaunchCase kLaunchCases[] = {
    {"PageOpened", "https://mail.example", true, true, true},
    {"PageTheDesktopFailedToOpen", "https://mail.example", true, false, false},
    {"OnlyCounted", "https://mail.example", false, true, false},
    {"NoWebAddress", "mailto:me@mail.example", true, true, false},
};

class LoginLaunchTest : public AccountLoginTest, public ::testing::WithParamInterface<LaunchCase>
{
protected:
    void SetUp() override
    {
        AccountLoginTest::SetUp();
        // The old value is kept so that TearDown can restore it, while the runtime folder points
        // into the test's temporary folder.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        savedRuntime = runtime != nullptr ? std::optional<std::string>(runtime) : std::nullopt;
        std::filesystem::create_directories(temp.path() / "run");
        ::setenv("XDG_RUNTIME_DIR", (temp.path() / "run").c_str(), 1);
        desktop.opensAddresses = GetParam().opensAddresses;
        desktop.addressOpens = GetParam().addressOpens;
        shown.Url = GetParam().url;
    }

    // Restores the variable as it was found: it is set again if it existed, and removed if it did
    // not.
    void TearDown() override
    {
        if (savedRuntime) {
            ::setenv("XDG_RUNTIME_DIR", savedRuntime->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
    }

    // The launch a page of the account's site would be given now, in a tab
    // that started at the address Login opened (or at the one it would have
    // opened), used up.
    std::optional<std::string> TakenLaunch() const
    {
        const std::optional<LaunchRecords> launches = LaunchRecords::ForThisUser();
        EXPECT_TRUE(launches.has_value());
        const std::string start = desktop.openedAddresses.empty() ? std::string(shown.Url.view()) + "?LedgerAt=Mail"
                                                                  : desktop.openedAddresses.back();
        return launches->Take(DataFolder(), start, LaunchRecords::Clock::now(), [](std::string_view) { return true; });
    }

    // The value of XDG_RUNTIME_DIR before SetUp, or nullopt if it was unset.
    std::optional<std::string> savedRuntime;
};

TEST_P(LoginLaunchTest, OnlyAnOpenedPageLetsTheBrowserFillWithoutAClick)
{
    // The account's stem when a launch should be left, otherwise nothing.
    const std::optional<std::string> expected = GetParam().launched ? std::optional(stem) : std::nullopt;
    EXPECT_EQ(LoginAccount(*document, &shown, ShownBoxes(shown)), LoginOutcome::Launched);
    // Each Login is followed by its own Take, so the form's Login and the document's LaunchLogin
    // are each checked on their own launch.
    EXPECT_EQ(TakenLaunch(), expected) << "the form's Login";
    EXPECT_TRUE(document->LaunchLogin(&shown));
    EXPECT_EQ(TakenLaunch(), expected) << "the document's";
    // Two Logins take the count from 4 to 6, whether or not a page opened.
    EXPECT_EQ(Reloaded().UseCount, 6U) << "counted all the same";
    EXPECT_EQ(desktop.openedAddresses.empty(), !GetParam().opensAddresses || shown.Url.view().starts_with("mailto"));
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Table, LoginLaunchTest, ::testing::ValuesIn(kLaunchCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lk
