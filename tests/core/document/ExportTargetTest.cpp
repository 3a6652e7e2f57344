// An export never writes into the data folder: not the folder itself, nor the
// key file, an account file, a new file or a subfolder in it, however the path
// gets there (a link, "..", other letter case). Export and Export CSV alike; a
// refused export changes nothing on disk and leaves the list as it was.
#include "core/document/ExportTarget.h"

#include "core/document/CsvExportCommand.h"
#include "core/document/DocumentFixture.h"
#include "core/document/ExportCommand.h"
#include "core/document/StoreProtection.h"
#include "core/protect/ProtectionKeyFile.h"

#include <cctype>
#include <functional>
#include <map>

namespace lk {
namespace {

using Shown = test::ScriptedDesktop::Shown;
namespace fs = std::filesystem;

// The product folder and its data folder, where a case makes the path it chooses.
struct Place
{
    // The product folder of the fixture, under which the cases build links and sibling folders.
    fs::path product;
    fs::path data;
    // Set in SetUp to the last .dat name that DataFiles lists.
    std::string accountFile; // the name of one stored account file
};

// chosen runs after SetUp and before the snapshot of the data folder, so any folder or link it
// makes counts as the state before the export.
struct TargetCase
{
    const char* name;
    std::function<fs::path(const Place&)> chosen;
};

// The cast to unsigned char keeps toupper away from negative char values, which it does not
// accept.
std::string Upper(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Every path here must be refused: whether it reaches the data folder directly, through "..", a
// link, a link to a folder, a dangling link or other letter case.
const TargetCase kInside[] = {
    {"TheKeyFile", [](const Place& p) { return p.data / "Protection.key"; }},
    {"AnAccountFile", [](const Place& p) { return p.data / p.accountFile; }},
    {"ANewFileInTheFolder", [](const Place& p) { return p.data / "export.txt"; }},
    {"AFileInASubfolder",
     [](const Place& p) {
         fs::create_directory(p.data / "old");
         return p.data / "old" / "export.txt";
     }},
    {"AWayBackInThroughDotDot",
     [](const Place& p) {
         fs::create_directory(p.product / "elsewhere");
         // The path climbs out of elsewhere and back down through Account, the data folder under
         // the product folder, as the relative link case also takes it.
         return p.product / "elsewhere" / ".." / "Account" / "Protection.key";
     }},
    {"ALinkToTheKeyFile",
     [](const Place& p) {
         fs::create_symlink(p.data / "Protection.key", p.product / "backup.txt");
         return p.product / "backup.txt";
     }},
    {"ARelativeLinkToAnAccountFile",
     [](const Place& p) {
         // A relative link target is resolved from the folder holding the link, here the product
         // folder.
         fs::create_symlink(fs::path("Account") / p.accountFile, p.product / "backup.txt");
         return p.product / "backup.txt";
     }},
    {"ALinkToAFileNotThereYet",
     [](const Place& p) {
         // The link target does not exist yet, but it would be created inside the data folder, so
         // the export is still refused.
         fs::create_symlink(p.data / "planted.dat", p.product / "backup.txt");
         return p.product / "backup.txt";
     }},
    {"AFileUnderALinkToTheFolder",
     [](const Place& p) {
         fs::create_directory_symlink(p.data, p.product / "shortcut");
         return p.product / "shortcut" / "Protection.key";
     }},
    {"TheKeyFileInOtherLetterCase", [](const Place& p) { return fs::path(Upper(p.data.string())) / "PROTECTION.KEY"; }},
};

// Every path here must be allowed; Account.txt and Accounts share the data folder's name as a
// start, so a plain prefix match would wrongly refuse them.
const TargetCase kOutside[] = {
    {"AFileBesideTheFolder", [](const Place& p) { return p.product / "export.txt"; }},
    {"AFileWhoseNameStartsLikeTheFolder", [](const Place& p) { return p.product / "Account.txt"; }},
    {"AFileInASiblingFolderWithTheSameStart",
     [](const Place& p) {
         fs::create_directory(p.product / "Accounts");
         return p.product / "Accounts" / "export.txt";
     }},
    {"ALinkOutOfTheFolderIsFollowedToItsFile",
     [](const Place& p) {
         // The link is dangling; the export follows it and writes real.txt beside the folder.
         fs::create_symlink(p.product / "real.txt", p.product / "backup.txt");
         return p.product / "backup.txt";
     }},
};

// Picks the command a case runs: ExportAccounts for Lines, ExportCsvAccounts for Csv.
enum class Export
{
    Lines,
    Csv,
};

class ExportTargetTest : public test::DocumentFixture
{
protected:
    Place place;

    // Two accounts are stored and then protected with the passphrase "master", so the data folder
    // holds Protection.key and protected account files before any case runs.
    void SetUp() override
    {
        Stored(test::AccountTexts(u"Mail", "https://mail.example", "me", "", "hunter2"));
        Stored(test::AccountTexts(u"Bank", "https://bank.example", "", "4711", "secret"));
        // The least key derivation cost keeps the protection and the later unlock quick.
        ASSERT_EQ(ProtectStore(document->Store(), *SecretBuffer::CopyOf(std::string_view("master")),
                               KeyDerivationCost::Least()),
                  ProtectionOutcome::Done);
        document->RefreshAccounts();
        ASSERT_EQ(document->Accounts().GetCount(), 2);
        place = {temp.folders().product, DataFolder(), {}};
        for (const std::string& name : DataFiles()) {
            if (name.ends_with(".dat")) {
                place.accountFile = name;
            }
        }
        ASSERT_FALSE(place.accountFile.empty());
    }

    // The scripted desktop answers the export's file dialog with the chosen path.
    TransferOutcome Run(Export kind, const fs::path& chosen)
    {
        desktop.chosenFiles = {chosen};
        return kind == Export::Lines ? ExportAccounts(*document) : ExportCsvAccounts(*document);
    }

    // Maps each entry's path, relative to the data folder, to its bytes; a folder maps to no
    // bytes, so a new or removed folder or file changes the map too.
    std::map<std::string, std::vector<std::uint8_t>> DataFolderContents() const
    {
        std::map<std::string, std::vector<std::uint8_t>> contents;
        for (const auto& entry : fs::recursive_directory_iterator(DataFolder())) {
            const std::string name = fs::relative(entry.path(), DataFolder()).generic_string();
            contents[name] = entry.is_regular_file() ? test::ReadBytes(entry.path()) : std::vector<std::uint8_t>{};
        }
        return contents;
    }
};

class RefusedTarget : public ExportTargetTest, public testing::WithParamInterface<std::tuple<Export, TargetCase>>
{};

TEST_P(RefusedTarget, NothingIsWrittenAndTheListStays)
{
    const auto& [kind, target] = GetParam();
    const fs::path chosen = target.chosen(place);
    // Taken after chosen has built its links and folders, so only what the export does can change
    // it.
    const auto before = DataFolderContents();

    EXPECT_EQ(Run(kind, chosen), TransferOutcome::Refused) << chosen;

    // A refusal shows exactly one error with no owner window.
    EXPECT_EQ(desktop.messages, (std::vector<Shown>{{u"LedgerKeeper file is selected. Please retry...",
                                                     u"LedgerKeeper - Error", DesktopPort::Owner::None}}));
    EXPECT_EQ(DataFolderContents(), before) << "no file of the data folder was touched";
    EXPECT_EQ(form.resets, 0) << "a refusal does not refresh";
    EXPECT_TRUE(IsInDataFolder(chosen, DataFolder()));
    // Unlocking with the passphrase and reloading in a fresh document proves the key file and both
    // protected accounts survived the refused export.
    UnlockResult unlocked = UnlockStore(DataFolder(), *SecretBuffer::CopyOf(std::string_view("master")));
    ASSERT_EQ(unlocked.outcome, ProtectionOutcome::Done) << "the key file is whole";
    const auto reopened = NewDocument();
    reopened->Store().UseStoreKey(std::move(unlocked.key));
    reopened->RefreshAccounts();
    EXPECT_EQ(reopened->Accounts().GetCount(), 2) << "every protected account still opens";
}

class AllowedTarget : public ExportTargetTest, public testing::WithParamInterface<std::tuple<Export, TargetCase>>
{};

TEST_P(AllowedTarget, TheExportIsWritten)
{
    const auto& [kind, target] = GetParam();
    const fs::path chosen = target.chosen(place);
    const auto before = DataFolderContents();

    EXPECT_EQ(Run(kind, chosen), TransferOutcome::Done) << chosen;

    EXPECT_TRUE(desktop.messages.empty());
    // For a link, the written file is its resolved target, so the check follows the link.
    EXPECT_TRUE(fs::is_regular_file(ResolveExportTarget(chosen)));
    EXPECT_FALSE(IsInDataFolder(chosen, DataFolder()));
    EXPECT_EQ(DataFolderContents(), before);
}

// Names each case after its command and row, for example ExportOfTheKeyFile or
// ExportCsvOfTheKeyFile.
std::string CaseName(const testing::TestParamInfo<std::tuple<Export, TargetCase>>& info)
{
    return std::string(std::get<0>(info.param) == Export::Lines ? "Export" : "ExportCsv") + "Of" +
           std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(InsideTheDataFolder, RefusedTarget,
                         testing::Combine(testing::Values(Export::Lines, Export::Csv), testing::ValuesIn(kInside)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(OutsideTheDataFolder, AllowedTarget,
                         testing::Combine(testing::Values(Export::Lines, Export::Csv), testing::ValuesIn(kOutside)),
                         CaseName);

TEST(ExportTargetPathTest, LinksAreFollowedToTheFileTheyName)
{
    test::TempFolder temp;
    // The root is resolved first, so the expected paths are in the same link-free form as
    // ResolveExportTarget's results.
    const fs::path root = fs::weakly_canonical(temp.path());
    fs::create_directory(root / "real");
    fs::create_directory_symlink(root / "real", root / "via");
    // Two hops: start.txt names via/hop.txt, via is real, and ../real/file.txt taken from real
    // lands on root/real/file.txt.
    fs::create_symlink("../real/file.txt", root / "via" / "hop.txt");
    fs::create_symlink(root / "via" / "hop.txt", root / "start.txt");
    EXPECT_EQ(ResolveExportTarget(root / "start.txt"), root / "real" / "file.txt");
    // A file that does not exist resolves too, with via/.. reduced to the root.
    EXPECT_EQ(ResolveExportTarget(root / "via" / ".." / "plain.txt"), root / "plain.txt");
    // A link to itself is returned as it is instead of being followed forever.
    fs::create_symlink(root / "loop.txt", root / "loop.txt");
    EXPECT_EQ(ResolveExportTarget(root / "loop.txt"), root / "loop.txt") << "a loop ends the following";
}

} // namespace
} // namespace lk
