/*
 * Tests LaunchRecords, which records that Login opened an account's address for a store folder, so
 * that a browser page can later take that launch once. Record writes a line holding the folder,
 * the stem, a keyed digest of the opened address and the time. Take is given the folder, the tab's
 * starting address, the time and a check of whether a stem's account admits the page. It returns
 * the stem of the newest matching launch within its lifetime and uses that launch up. TimeLeft
 * reports how long a launch still waits without taking it. Further tests cover file modes, damaged
 * lines and keys, links and extreme times.
 */
#include "core/browser/LaunchRecords.h"

#include "BrowserTestAccounts.h"
#include "core/browser/BrowserAnswers.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

namespace lk {
namespace {

using namespace std::chrono_literals;
using Clock = LaunchRecords::Clock;

// A fixed launch time in milliseconds since the clock's epoch; every test time is an offset from
// it.
const Clock::time_point kLaunchTime = Clock::time_point(1'700'000'000'000ms);

// What Login opens for the accounts here, whatever their URL: the records do
// not care.
constexpr const char* kOpened = "https://bank.example/login?LedgerAt=Bank";

// Takes a launch for `page`, in a tab whose navigation started at `start`, as
// the browser's host does, asking the accounts of the store whether the page
// is of their site.
std::optional<std::string> TakeFor(const LaunchRecords& launches, const AccountList& accounts,
                                   const std::filesystem::path& folder, std::string_view page, Clock::time_point when,
                                   std::string_view start = kOpened)
{
    // The records do not hold the account's site, so Take learns whether a page fits only by
    // asking this check about a recorded stem.
    return launches.Take(folder, start, when,
                         [&](std::string_view stem) { return AccountOfStemAdmitsPage(accounts, stem, page); });
}

// after is the offset from kLaunchTime at which the page asks; otherStore takes from a different
// folder than the one recorded; taken is whether the stem comes back.
struct TakeCase
{
    const char* name;
    const char* accountUrl;
    const char* page;
    std::chrono::milliseconds after;
    bool otherStore;
    bool taken;
    const char* start = kOpened; // where the page's tab started
};

class LaunchRecordsTakeTest : public ::testing::TestWithParam<TakeCase>
{};

TEST_P(LaunchRecordsTakeTest, GivesTheLaunchOnlyToItsSiteWithinItsLifetime)
{
    const TakeCase& c = GetParam();
    test::TempFolder temp;
    const LaunchRecords launches(temp.path() / "launches");
    AccountList accounts;
    // Positional fields: name, URL, use count 1, stem "bank".
    test::AddAccounts(accounts, {{u"Bank", c.accountUrl, 1, "bank"}});
    // Records into the "data" folder, so a take from "other" must find nothing.
    ASSERT_TRUE(launches.Record(temp.path() / "data", *accounts.GetAt(0), kOpened, kLaunchTime));

    const std::filesystem::path folder = temp.path() / (c.otherStore ? "other" : "data");
    const std::optional<std::string> taken =
        TakeFor(launches, accounts, folder, c.page, kLaunchTime + c.after, c.start);

    EXPECT_EQ(taken, c.taken ? std::optional<std::string>("bank") : std::nullopt);
}

// 29,999 ms is taken and 30,000 ms is not, so a launch lasts 30 s with the end excluded, and a
// time before the launch is refused. Subdomains of the account's site are admitted, but http is
// not for an https account. The tab must have started at the opened address in any spelling that
// canonicalizes to it. A start without the query, on a subdomain, or empty, takes nothing, even
// when the page itself is of the site.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchRecordsTakeTest,
    ::testing::Values(
        TakeCase{"AtOnce", "https://bank.example", "https://bank.example/login", 0ms, false, true},
        TakeCase{"JustInTime", "https://bank.example", "https://bank.example/", 29'999ms, false, true},
        TakeCase{"Expired", "https://bank.example", "https://bank.example/", 30'000ms, false, false},
        TakeCase{"DatedInTheFuture", "https://bank.example", "https://bank.example/", -1ms, false, false},
        TakeCase{"Subdomain", "https://bank.example", "https://www.bank.example/", 1s, false, true},
        TakeCase{"OtherSiteWithQuery", "https://bank.example", "https://evil.test/?LedgerAt=Bank", 1s, false, false},
        TakeCase{"HttpPageOfHttpsAccount", "https://bank.example", "http://bank.example/", 1s, false, false},
        TakeCase{"OtherStore", "https://bank.example", "https://bank.example/", 1s, true, false},
        TakeCase{"StartedAsTheBrowserSpellsIt", "https://bank.example", "https://bank.example/login", 1s, false, true,
                 "https://BANK.example:443/login?LedgerAt=Bank#top"},
        TakeCase{"RedirectedToTheLoginHost", "https://bank.example", "https://login.bank.example/", 1s, false, true},
        TakeCase{"AnotherTabOfTheSite", "https://bank.example", "https://bank.example/login", 1s, false, false,
                 "https://bank.example/login"},
        TakeCase{"ASubdomainsTab", "https://bank.example", "https://evil.bank.example/login", 1s, false, false,
                 "https://evil.bank.example/login"},
        TakeCase{"StartedOnASubdomainThenSentToTheSite", "https://bank.example", "https://bank.example/login", 1s,
                 false, false, "https://evil.bank.example/login?LedgerAt=Bank"},
        TakeCase{"NoStart", "https://bank.example", "https://bank.example/login", 1s, false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The launch is spent only by a page that both fits the site and started at the opened address;
// pages that fail either test leave it in place however often they ask.
TEST(LaunchRecordsTest, ALaunchIsUsedUpByItsFirstPage)
{
    test::TempFolder temp;
    const LaunchRecords launches(temp.path() / "launches");
    AccountList accounts;
    test::AddAccounts(accounts, {{u"Bank", "https://bank.example", 1, "bank"}});
    ASSERT_TRUE(launches.Record(temp.path(), *accounts.GetAt(0), kOpened, kLaunchTime));

    EXPECT_EQ(TakeFor(launches, accounts, temp.path(), "https://evil.test/?LedgerAt=Bank", kLaunchTime + 1s),
              std::nullopt);
    // A page of the site that reloads itself, in a tab of its own, again and again.
    for (int reload = 0; reload < 3; ++reload) {
        EXPECT_EQ(TakeFor(launches, accounts, temp.path(), "https://evil.bank.example/", kLaunchTime + 1s,
                          "https://evil.bank.example/"),
                  std::nullopt);
    }
    // The first fitting page takes it, and the same page one second later finds nothing left.
    EXPECT_EQ(TakeFor(launches, accounts, temp.path(), "https://bank.example/", kLaunchTime + 1s), "bank");
    EXPECT_EQ(TakeFor(launches, accounts, temp.path(), "https://bank.example/", kLaunchTime + 2s), std::nullopt);
}

// A page that finds the store locked learns how long its launch lasts, and
// the launch stays for it.
TEST(LaunchRecordsTest, ALaunchWaitingForTheUnlockIsLeftInPlace)
{
    test::TempFolder temp;
    const LaunchRecords launches(temp.path() / "launches");
    AccountList accounts;
    test::AddAccounts(accounts, {{u"Bank", "https://bank.example", 1, "bank"}});
    ASSERT_TRUE(launches.Record(temp.path(), *accounts.GetAt(0), kOpened, kLaunchTime));

    // At 10 s into the 30 s lifetime, 20 s remain. Another start address, another folder, or the
    // end of the lifetime gives nothing, and after the take the launch is gone.
    EXPECT_EQ(launches.TimeLeft(temp.path(), kOpened, kLaunchTime + 10s), 20s);
    EXPECT_EQ(launches.TimeLeft(temp.path(), "https://bank.example/login", kLaunchTime + 10s), std::nullopt);
    EXPECT_EQ(launches.TimeLeft(temp.path() / "other", kOpened, kLaunchTime + 10s), std::nullopt);
    EXPECT_EQ(launches.TimeLeft(temp.path(), kOpened, kLaunchTime + kLaunchLifetime), std::nullopt);
    EXPECT_EQ(TakeFor(launches, accounts, temp.path(), "https://bank.example/", kLaunchTime + 11s), "bank");
    EXPECT_EQ(launches.TimeLeft(temp.path(), kOpened, kLaunchTime + 12s), std::nullopt);
}

// The three launches are recorded one second apart in list order, so "new" at +2 s is newer than
// "old" at +0 s; both fit the bank page and leave in that order, while "mail" is found only for
// its own site.
TEST(LaunchRecordsTest, TheNewestLaunchOfTheSiteGoesFirst)
{
    test::TempFolder temp;
    const LaunchRecords launches(temp.path() / "launches");
    AccountList accounts;
    test::AddAccounts(accounts, {{u"Old", "https://bank.example", 1, "old"},
                                 {u"Mail", "https://mail.example", 1, "mail"},
                                 {u"New", "https://bank.example", 1, "new"}});
    for (std::ptrdiff_t i = 0; i < accounts.GetCount(); ++i) {
        ASSERT_TRUE(launches.Record(temp.path(), *accounts.GetAt(i), kOpened, kLaunchTime + std::chrono::seconds(i)));
    }

    EXPECT_EQ(TakeFor(launches, accounts, temp.path(), "https://bank.example/", kLaunchTime + 3s), "new");
    EXPECT_EQ(TakeFor(launches, accounts, temp.path(), "https://bank.example/", kLaunchTime + 3s), "old");
    EXPECT_EQ(TakeFor(launches, accounts, temp.path(), "https://mail.example/", kLaunchTime + 3s), "mail");
}

// Nothing is recorded for a file: URL, an empty stem, or an opened address that is not a web page.
TEST(LaunchRecordsTest, NothingIsRecordedForAnAccountWithoutAWebAddressOrStem)
{
    test::TempFolder temp;
    const LaunchRecords launches(temp.path() / "launches");

    EXPECT_FALSE(
        launches.Record(temp.path(), *test::MakeAccount({u"Notes", "file:///notes", 1, "n"}), kOpened, kLaunchTime));
    EXPECT_FALSE(launches.Record(temp.path(), *test::MakeAccount({u"New", "https://bank.example", 1, ""}), kOpened,
                                 kLaunchTime));
    EXPECT_FALSE(launches.Record(temp.path(), *test::MakeAccount({u"Bank", "https://bank.example", 1, "b"}),
                                 "mailto:me@bank.example", kLaunchTime));
}

TEST(LaunchRecordsTest, TheFileIsTheOwnersOnlyAndADamagedLineIsSkipped)
{
    test::TempFolder temp;
    const std::filesystem::path file = temp.path() / "launches";
    // Leaves an unfinished JSON object over two lines and a file readable by others, to see that
    // Record tightens the mode and that reading steps past the broken line.
    std::ofstream(file) << "{\"folder\":\n not json\n";
    ::chmod(file.c_str(), 0644);
    const LaunchRecords launches(file);
    AccountList accounts;
    test::AddAccounts(accounts, {{u"Bank", "https://bank.example", 1, "b"}});

    ASSERT_TRUE(launches.Record(temp.path(), *accounts.GetAt(0), kOpened, kLaunchTime));

    // Both the records and the key file end with mode 0600, readable and writable by the owner
    // alone.
    for (const std::filesystem::path& owned : {file, launches.KeyFile()}) {
        struct stat info
        {};
        ASSERT_EQ(::stat(owned.c_str(), &info), 0) << owned;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << owned;
    }
    EXPECT_EQ(TakeFor(launches, accounts, temp.path(), "https://bank.example/", kLaunchTime), "b");
}

TEST(LaunchRecordsTest, TheAccountsSiteIsNotWrittenDown)
{
    test::TempFolder temp;
    const LaunchRecords launches(temp.path() / "launches");
    ASSERT_TRUE(launches.Record(temp.path(), *test::MakeAccount({u"Bank", "https://bank.example", 1, "b"}), kOpened,
                                kLaunchTime));

    const std::vector<std::uint8_t> bytes = test::ReadBytes(launches.File());
    // kOpened also contains "bank", so this shows that neither the account's URL nor the opened
    // address is stored in plain text.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("bank"), std::string::npos);
}

// The opened address is kept as a digest keyed with this user's own random
// key: the same address has another digest under another user's key, so a
// record tells nothing to whoever guesses sites without the key.
TEST(LaunchRecordsTest, TheOpenedAddressIsADigestUnderTheUsersOwnKey)
{
    test::TempFolder temp;
    std::vector<std::string> written;
    // Two users record the same launch at the same time for the same folder and stem, so the only
    // part left to differ is the digest under each user's key.
    for (const char* user : {"one", "two"}) {
        std::filesystem::create_directory(temp.path() / user);
        const LaunchRecords launches(temp.path() / user / "launches");
        ASSERT_TRUE(launches.Record(temp.path(), *test::MakeAccount({u"Bank", "https://bank.example", 1, "b"}), kOpened,
                                    kLaunchTime));
        const std::vector<std::uint8_t> bytes = test::ReadBytes(launches.File());
        written.emplace_back(bytes.begin(), bytes.end());
        // Record creates a 32-byte key file beside the records when there is none.
        EXPECT_EQ(test::ReadBytes(launches.KeyFile()).size(), 32u);
    }
    EXPECT_NE(written[0], written[1]);
}

// A key file that holds no key (cut short, or planted) is replaced: the
// launches made under it are lost, the next ones work.
TEST(LaunchRecordsTest, ADamagedKeyIsReplaced)
{
    test::TempFolder temp;
    const LaunchRecords launches(temp.path() / "launches");
    // Five bytes are not a key, so Record writes a fresh 32-byte key before recording.
    std::ofstream(launches.KeyFile()) << "short";
    AccountList accounts;
    test::AddAccounts(accounts, {{u"Bank", "https://bank.example", 1, "b"}});

    ASSERT_TRUE(launches.Record(temp.path(), *accounts.GetAt(0), kOpened, kLaunchTime));

    EXPECT_EQ(test::ReadBytes(launches.KeyFile()).size(), 32u);
    EXPECT_EQ(TakeFor(launches, accounts, temp.path(), "https://bank.example/", kLaunchTime), "b");
}

TEST(LaunchRecordsTest, ALinkInPlaceOfTheFileIsNotFollowed)
{
    test::TempFolder temp;
    const std::filesystem::path target = temp.path() / "elsewhere";
    std::ofstream(target) << "";
    // The records path is a link to another file; Record refuses it and leaves the target empty.
    std::filesystem::create_symlink(target, temp.path() / "launches");
    const LaunchRecords launches(temp.path() / "launches");

    EXPECT_FALSE(launches.Record(temp.path(), *test::MakeAccount({u"Bank", "https://bank.example", 1, "b"}), kOpened,
                                 kLaunchTime));
    EXPECT_EQ(std::filesystem::file_size(target), 0u);
}

// A damaged or planted line may date a launch anywhere a 64-bit number
// reaches: no such time is a fresh launch, and the store's own launch is still
// found beside them.
TEST(LaunchRecordsTest, ATimeAtEitherEndOfTheRangeIsNoLaunch)
{
    test::TempFolder temp;
    const LaunchRecords launches(temp.path() / "launches");
    AccountList accounts;
    test::AddAccounts(accounts, {{u"Bank", "https://bank.example", 1, "b"}, {u"Shop", "https://shop.example", 1, "s"}});
    // Records only the Shop account, then reuses that line's address digest for forged Bank lines,
    // so the forged lines match the opened address.
    ASSERT_TRUE(launches.Record(temp.path(), *accounts.GetAt(1), kOpened, kLaunchTime));
    const std::vector<std::uint8_t> recorded = test::ReadBytes(launches.File());
    const std::string line(recorded.begin(), recorded.end());
    // Eleven is the length of "address":", so digestAt points at the first character of the
    // digest.
    const std::size_t digestAt = line.find(R"("address":")") + 11;
    const std::string digest = line.substr(digestAt, line.find('"', digestAt) - digestAt);
    {
        std::ofstream file(launches.File(), std::ios::app);
        for (const std::int64_t time :
             {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min() + 1, std::int64_t{-1},
              std::numeric_limits<std::int64_t>::max()}) {
            // The folder is written in the same canonical form Record uses, so these lines match
            // the store and are rejected only for their times.
            file << R"({"folder":")" << std::filesystem::weakly_canonical(temp.path()).lexically_normal().string()
                 << R"(","stem":"b","address":")" << digest << R"(","time":)" << time << "}\n";
        }
    }

    // The times are the minimum, minimum plus one, minus one and maximum of a 64-bit count, and
    // none lies within the 30 s before kLaunchTime + 1 s, so no Bank launch is taken.
    EXPECT_EQ(TakeFor(launches, accounts, temp.path(), "https://bank.example/", kLaunchTime + 1s), std::nullopt);
    // The real Shop launch is still found among the forged lines.
    EXPECT_EQ(TakeFor(launches, accounts, temp.path(), "https://shop.example/", kLaunchTime + 1s), "s");
}

} // namespace
} // namespace lk
