// Turning protection on or off, and changing the master password (which
// re-encrypts every account file under a new data key), are safe at every
// moment: a child process runs the change and stops dead before one file
// operation after another (the key file, each account file); after every stop
// the data folder must load every account whole (with one of the two master
// passwords while the key file exists), and running the change again must
// finish it.
#include "core/document/CReaderDoc.h"
#include "core/document/StoreProtection.h"
#include "core/platform/TextConversion.h"
#include "core/protect/ProtectedAccountFile.h"
#include "core/protect/ProtectionKeyFile.h"
#include "core/store/AccountFile.h"
#include "core/store/AccountLine.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace lk::test {
namespace {

constexpr char16_t kUser[] = u"crashtest";
constexpr int kAccounts = 4;
constexpr int kStopped = 42;

SecretBuffer Master()
{
    return std::move(*SecretBuffer::CopyOf(std::string_view("the master password")));
}

SecretBuffer NewMaster()
{
    return std::move(*SecretBuffer::CopyOf(std::string_view("the new master password")));
}

AccountRecord Account(int i)
{
    AccountRecord record;
    record.AccountName = u"Account " + Wide(std::to_string(i));
    record.FileStem = "crash-" + std::to_string(i);
    record.Url = "https://site.example/" + std::to_string(i);
    record.Kind = kKindSaved;
    record.SlotCount = 2;
    record.Slots[0].Flag = 1;
    record.Slots[0].Value = "password-" + std::to_string(i);
    record.Comment = u"comment";
    return record;
}

enum class Change
{
    On,
    Off,
    Master,
};

class ProtectionCrashTest : public ::testing::TestWithParam<Change>
{
protected:
    std::unique_ptr<CReaderDoc> Document() const
    {
        return std::make_unique<CReaderDoc>(DocumentContext{temp_.folders(), kUser, nullptr, nullptr});
    }

    // The store before the change: scrambled account files, and protected ones
    // with their key file when the change turns protection off.
    void Prepare()
    {
        auto document = Document();
        for (int i = 0; i < kAccounts; ++i) {
            AccountRecord record = Account(i);
            ASSERT_TRUE(document->Store().SaveAccount(record));
        }
        if (GetParam() != Change::On) {
            ASSERT_EQ(ProtectStore(document->Store(), Master(), KeyDerivationCost::Least()), ProtectionOutcome::Done);
            oldKeyFile_ = ReadBytes(ProtectionKeyFile::PathIn(temp_.folders().data));
        }
    }

    ProtectionOutcome Run(const ProtectionStep& step) const
    {
        auto document = Document();
        switch (GetParam()) {
        case Change::On:
            return ProtectStore(document->Store(), Master(), KeyDerivationCost::Least(), step).outcome;
        case Change::Off:
            return UnprotectStore(document->Store(), Master(), step).outcome;
        case Change::Master:
            break;
        }
        return ChangeMasterPassword(document->Store(), Master(), NewMaster(), KeyDerivationCost::Least(), step).outcome;
    }

    // The key file opened with the master password it holds now: the old one,
    // or once a change of it has written the key file, the new one.
    UnlockResult Unlock() const
    {
        UnlockResult unlocked = UnlockStore(temp_.folders().data, Master());
        if (GetParam() == Change::Master && unlocked.outcome == ProtectionOutcome::WrongPassword) {
            unlocked = UnlockStore(temp_.folders().data, NewMaster());
        }
        return unlocked;
    }

    // Runs the change in a child that stops before its file operation number
    // `stop`. True when the child stopped there; false when it finished first.
    bool RunStoppingAt(int stop) const
    {
        const pid_t child = ::fork();
        if (child == 0) {
            int seen = 0;
            Run([&](std::string_view) {
                if (seen++ == stop) {
                    ::_exit(kStopped);
                }
            });
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        return WIFEXITED(status) && WEXITSTATUS(status) == kStopped;
    }

    // Every account loads, whole, in whatever format the store is now.
    void ExpectEveryAccount(const std::string& when) const
    {
        SCOPED_TRACE(when);
        auto document = Document();
        if (ProtectionKeyFile::ExistsIn(temp_.folders().data)) {
            UnlockResult unlocked = Unlock();
            ASSERT_EQ(unlocked.outcome, ProtectionOutcome::Done);
            document->Store().UseStoreKey(std::move(unlocked.key));
        }
        AccountList list;
        document->Store().LoadAllAccounts(list);
        ASSERT_EQ(list.GetCount(), kAccounts);
        std::map<std::string, std::u16string> lines;
        for (const auto& record : list) {
            lines[record->FileStem.str()] = FormatAccountLine(*record);
        }
        for (int i = 0; i < kAccounts; ++i) {
            EXPECT_EQ(lines[Account(i).FileStem.str()], FormatAccountLine(Account(i))) << i;
        }
    }

    // The change has run whole: every file in the new format.
    void ExpectFinished() const
    {
        const std::filesystem::path data = temp_.folders().data;
        EXPECT_EQ(ProtectionKeyFile::ExistsIn(data), GetParam() != Change::Off);
        for (int i = 0; i < kAccounts; ++i) {
            const auto bytes = ReadBytes(data / (Account(i).FileStem.str() + ".dat"));
            if (GetParam() == Change::Off) {
                EXPECT_EQ(bytes, WriteAccountFile(Account(i), kUser)) << i;
            } else {
                EXPECT_TRUE(ProtectedAccountFile::HasMarker(bytes)) << i;
            }
        }
        ExpectEveryAccount("finished");
        if (GetParam() == Change::Master) {
            ExpectOldKeyFileOpensNothing();
        }
    }

    // The old key file, kept by someone with the old master password, opens
    // no account file once the change has finished.
    void ExpectOldKeyFileOpensNothing() const
    {
        EXPECT_EQ(UnlockStore(temp_.folders().data, Master()).outcome, ProtectionOutcome::WrongPassword);
        ProtectionKeyFile::Unwrapped old = ProtectionKeyFile::Unwrap(oldKeyFile_, Master());
        ASSERT_EQ(old.outcome, ProtectionKeyFile::Outcome::Unlocked);
        auto document = Document();
        document->Store().UseStoreKey(StoreKey::Hold(std::move(*old.dataKey), old.storeId, old.keyId));
        AccountList list;
        document->Store().LoadAllAccounts(list);
        EXPECT_EQ(list.GetCount(), 0);
    }

    TempFolder temp_;
    std::vector<std::uint8_t> oldKeyFile_;
};

TEST_P(ProtectionCrashTest, EveryStopLeavesAStoreThatLoadsWholeAndARunAgainFinishes)
{
    int stops = 0;
    for (int stop = 0;; ++stop) {
        std::filesystem::remove_all(temp_.folders().product);
        Prepare();
        const bool stopped = RunStoppingAt(stop);
        ExpectEveryAccount("after a stop before file operation " + std::to_string(stop));
        if (!stopped) {
            ExpectFinished();
            break;
        }
        ++stops;
        EXPECT_EQ(Run({}), ProtectionOutcome::Done);
        ExpectFinished();
    }
    // The key file and every account file: each was a moment to stop at; a
    // change of master password writes the key file twice, and it and turning
    // protection off each touch the browser's remembered sites once more.
    const int sitesFile = GetParam() == Change::On ? 0 : 1;
    EXPECT_EQ(stops, kAccounts + (GetParam() == Change::Master ? 2 : 1) + sitesFile);
}

INSTANTIATE_TEST_SUITE_P(Protection, ProtectionCrashTest, ::testing::Values(Change::On, Change::Off, Change::Master),
                         [](const auto& info) {
                             switch (info.param) {
                             case Change::On:
                                 return "TurningOn";
                             case Change::Off:
                                 return "TurningOff";
                             case Change::Master:
                                 break;
                             }
                             return "ChangingTheMasterPassword";
                         });

} // namespace
} // namespace lk::test
