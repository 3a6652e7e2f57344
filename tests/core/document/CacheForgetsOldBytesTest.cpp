// What the caches kept beside a store hold once a command has replaced or
// removed an account file: nothing of the old file's password, in any of the
// cache files, as soon as the command returns.
#include "StoreFixture.h"
#include "core/cache/LoadCacheFile.h"
#include "core/document/StoreProtection.h"
#include "core/platform/TextConversion.h"
#include "core/protect/KeyDerivationCost.h"
#include "core/protect/SecretBuffer.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

namespace lk {
namespace {

using test::ReadBytes;
using Bytes = std::vector<std::uint8_t>;

constexpr std::u16string_view kUser = test::StoreFixture::kUser;
constexpr std::string_view kVictimPassword = "Victim-Secret-7Qx9Lm";
constexpr std::string_view kOldPassword = "Old-Secret-Kw3Z8pRt";
constexpr std::string_view kCopyPassword = "Copy-Secret-Jd5Nv2Hy";
constexpr std::string_view kCopyFile = "changed.sync-conflict-20240131-235959-ABCDEFG.dat";
// Enough accounts that a load keeps its cache for the next run.
constexpr int kFillers = 70;

AccountRecord WithPassword(std::u16string_view name, std::string_view stem, std::string_view password)
{
    AccountRecord record = test::StoreFixture::Account(name, stem);
    record.Url = "https://" + std::string(stem) + ".example";
    record.Slots[kPasswordSlot].Value = password;
    return record;
}

// The password of `record` as its account file holds it: the bytes that change
// when only the password does.
Bytes StoredPassword(const AccountRecord& record)
{
    const Bytes file = WriteAccountFile(record, kUser);
    AccountRecord other = record;
    std::string changed(record.Slots[kPasswordSlot].Value.view());
    std::transform(changed.begin(), changed.end(), changed.begin(), [](char c) { return static_cast<char>(c ^ 1); });
    other.Slots[kPasswordSlot].Value = changed;
    const Bytes otherFile = WriteAccountFile(other, kUser);
    const auto first = std::mismatch(file.begin(), file.end(), otherFile.begin()).first;
    const auto last = std::mismatch(file.rbegin(), file.rend(), otherFile.rbegin()).first.base();
    return {first, last};
}

// The forms a password could take in a cache: as its file stores it, and as
// plain text in the encodings the program uses.
std::vector<Bytes> FormsOf(const AccountRecord& record)
{
    const std::string_view plain = record.Slots[kPasswordSlot].Value.view();
    Bytes utf16;
    for (const char16_t unit : FromEightBit(plain)) {
        utf16.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        utf16.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return {StoredPassword(record), Bytes(plain.begin(), plain.end()), utf16};
}

bool Contains(const Bytes& haystack, const Bytes& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// Every file under `folder` that holds one of `forms`.
std::vector<std::string> FilesHolding(const std::filesystem::path& folder, const std::vector<Bytes>& forms)
{
    std::vector<std::string> holding;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const Bytes bytes = ReadBytes(entry.path());
        if (std::any_of(forms.begin(), forms.end(), [&](const Bytes& form) { return Contains(bytes, form); })) {
            holding.push_back(entry.path().filename().string());
        }
    }
    return holding;
}

AccountRecord& Named(CReaderDoc& document, std::u16string_view name)
{
    for (const auto& record : document.Accounts()) {
        if (record->AccountName.view() == name) {
            return *record;
        }
    }
    throw std::runtime_error("no such account");
}

struct CommandCase
{
    const char* name;
    // Whether the store holds a conflict copy of the account "Changed".
    bool withCopy;
    std::function<void(CReaderDoc&, test::ScriptedDesktop&)> run;
    // The accounts whose old passwords must be gone, as the files held them.
    std::vector<AccountRecord> gone;
    // The files whose old bytes must be gone.
    std::vector<std::string> files;
    // Whether the store is protected first: its cache is then sealed.
    bool protectedStore = false;
};

// The account "Changed" saved with a new password, in a store with or without protection.
void SaveChangedWithNewPassword(CReaderDoc& document, test::ScriptedDesktop&)
{
    AccountRecord& changed = Named(document, u"Changed");
    changed.Slots[kPasswordSlot].Value = "New-Secret";
    ASSERT_TRUE(document.Store().SaveAccount(changed));
}

void PrintTo(const CommandCase& command, std::ostream* out)
{
    *out << command.name;
}

const AccountRecord kVictim = WithPassword(u"Victim", "victim", kVictimPassword);
const AccountRecord kChanged = WithPassword(u"Changed", "changed", kOldPassword);
const AccountRecord kCopy = WithPassword(u"Changed", "changed", kCopyPassword);

SecretBuffer Master()
{
    return std::move(*SecretBuffer::CopyOf(std::string_view("master")));
}

class CacheForgetsOldBytesTest : public test::StoreFixture, public testing::WithParamInterface<CommandCase>
{
protected:
    std::filesystem::path cacheFolder = temp.path() / "cache";
    std::unique_ptr<CReaderDoc> document;

    CacheForgetsOldBytesTest()
    {
        for (int i = 0; i < kFillers; ++i) {
            const std::string number = std::to_string(i);
            PutAccount("a" + number + ".dat", Account(u"Account " + FromEightBit(number), "a" + number));
        }
        PutAccount("victim.dat", kVictim);
        PutAccount("changed.dat", kChanged);
        if (GetParam().withCopy) {
            PutAccount(std::string(kCopyFile), kCopy);
        }
        // Every file counts as stable, as an hour after it was written: the
        // load keeps each in its cache.
        document = std::make_unique<CReaderDoc>(
            DocumentContext{folders, std::u16string(kUser), &desktop, nullptr, cacheFolder,
                            [] { return std::chrono::system_clock::now() + std::chrono::hours(1); }});
        if (GetParam().protectedStore) {
            EXPECT_EQ(ProtectStore(document->Store(), Master(), KeyDerivationCost::Least()), ProtectionOutcome::Done);
        }
        document->RefreshAccounts();
    }

    // The bytes of the cached files, as the stored cache gives them to the document.
    std::vector<Bytes> CachedBytes() const
    {
        std::vector<Bytes> cached;
        const LoadCache cache = LoadCacheFile(cacheFolder, folders.data).Read(document->Store().GetStoreKey());
        for (const CachedFile& file : cache.Files()) {
            cached.emplace_back(file.bytes.begin(), file.bytes.end());
        }
        return cached;
    }
};

TEST_P(CacheForgetsOldBytesTest, NoCacheFileHoldsTheOldPassword)
{
    std::vector<Bytes> forms;
    for (const AccountRecord& record : GetParam().gone) {
        const std::vector<Bytes> of = FormsOf(record);
        forms.insert(forms.end(), of.begin(), of.end());
        // The cache held the file: the search would have found it.
        if (!GetParam().protectedStore) {
            ASSERT_TRUE(Contains(ReadBytes(LoadCacheFile(cacheFolder, folders.data).Path()), of.front()));
        }
    }

    GetParam().run(*document, desktop);

    EXPECT_EQ(FilesHolding(cacheFolder, forms), std::vector<std::string>{});
}

// Also in a sealed cache, as the store's key opens it.
TEST_P(CacheForgetsOldBytesTest, NoCachedFileIsAnOldFile)
{
    std::vector<Bytes> old;
    const std::vector<Bytes> before = CachedBytes();
    for (const std::string& name : GetParam().files) {
        old.push_back(ReadBytes(DataFile(name)));
        ASSERT_NE(std::count(before.begin(), before.end(), old.back()), 0) << name;
    }

    GetParam().run(*document, desktop);

    const std::vector<Bytes> cached = CachedBytes();
    for (std::size_t i = 0; i < old.size(); ++i) {
        EXPECT_EQ(std::count(cached.begin(), cached.end(), old[i]), 0) << GetParam().files[i];
    }
}

std::string Summary(CReaderDoc& document)
{
    AccountList list;
    document.Store().LoadAllAccounts(list);
    std::string summary;
    for (const auto& record : list) {
        summary += record->LoadedFrom + ' ' + ToEightBit(record->AccountName.view()) + ' ' +
                   std::string(record->Slots[kPasswordSlot].Value.view()) + ' ' + std::to_string(record->UseCount) +
                   '\n';
    }
    return summary;
}

// The cache the command left is still one the next run may take: what it
// loads is what reading every file gives.
TEST_P(CacheForgetsOldBytesTest, NextRunLoadsWhatTheFilesHold)
{
    GetParam().run(*document, desktop);
    const StoreKey* key = document->Store().GetStoreKey();

    CReaderDoc next(DocumentContext{folders, std::u16string(kUser), &desktop, nullptr, cacheFolder});
    CReaderDoc uncached(DocumentContext{folders, std::u16string(kUser), &desktop, nullptr, {}});
    if (key != nullptr) {
        next.Store().UseStoreKey(key->Copy());
        uncached.Store().UseStoreKey(key->Copy());
    }
    EXPECT_EQ(Summary(next), Summary(uncached));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CacheForgetsOldBytesTest,
    testing::Values(
        CommandCase{"Delete",
                    false,
                    [](CReaderDoc& document, test::ScriptedDesktop& desktop) {
                        desktop.answers = {true};
                        ASSERT_TRUE(document.DeleteAccount(&Named(document, u"Victim")));
                    },
                    {kVictim},
                    {"victim.dat"}},
        CommandCase{"SaveNewPassword", false, SaveChangedWithNewPassword, {kChanged}, {"changed.dat"}},
        CommandCase{"Login",
                    false,
                    [](CReaderDoc& document, test::ScriptedDesktop&) {
                        ASSERT_TRUE(document.Store().SaveLoginUse(Named(document, u"Changed")));
                    },
                    {kChanged},
                    {"changed.dat"}},
        CommandCase{"ImportOverAccount",
                    false,
                    [](CReaderDoc& document, test::ScriptedDesktop&) {
                        AccountRecord imported = WithPassword(u"Changed", "changed", "Imported-Secret");
                        AccountRecord* batch[] = {&imported};
                        const std::vector<FileResult> saved = document.Store().SaveAccounts(batch, {"changed"});
                        ASSERT_EQ(saved.size(), 1u);
                        ASSERT_TRUE(saved[0]);
                    },
                    {kChanged},
                    {"changed.dat"}},
        CommandCase{"ResolveKeepingTheAccount",
                    true,
                    [](CReaderDoc& document, test::ScriptedDesktop&) {
                        const std::vector<AccountConflict> conflicts = document.Store().Conflicts();
                        ASSERT_EQ(conflicts.size(), 1U);
                        const ConflictResolution resolution = document.Store().KeepVersion(conflicts[0], "changed.dat");
                        ASSERT_EQ(resolution.outcome, ResolveOutcome::Resolved);
                    },
                    {kCopy},
                    {std::string(kCopyFile)}},
        CommandCase{"ResolveKeepingTheCopy",
                    true,
                    [](CReaderDoc& document, test::ScriptedDesktop&) {
                        const std::vector<AccountConflict> conflicts = document.Store().Conflicts();
                        ASSERT_EQ(conflicts.size(), 1U);
                        const ConflictResolution resolution = document.Store().KeepVersion(conflicts[0], kCopyFile);
                        ASSERT_EQ(resolution.outcome, ResolveOutcome::Resolved);
                    },
                    {kChanged, kCopy},
                    {"changed.dat", std::string(kCopyFile)}},
        CommandCase{"Protect",
                    false,
                    [](CReaderDoc& document, test::ScriptedDesktop&) {
                        ASSERT_EQ(ProtectStore(document.Store(), Master(), KeyDerivationCost::Least()),
                                  ProtectionOutcome::Done);
                    },
                    {kVictim, kChanged},
                    {"victim.dat", "changed.dat"}},
        CommandCase{"DeleteInProtectedStore",
                    false,
                    [](CReaderDoc& document, test::ScriptedDesktop& desktop) {
                        desktop.answers = {true};
                        ASSERT_TRUE(document.DeleteAccount(&Named(document, u"Victim")));
                    },
                    {kVictim},
                    {"victim.dat"},
                    true},
        CommandCase{"SaveInProtectedStore", false, SaveChangedWithNewPassword, {kChanged}, {"changed.dat"}, true}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace lk
