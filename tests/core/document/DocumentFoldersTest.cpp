/*
 * Checks the folders a document makes or fixes when it is created. The product, data and program
 * folders end at mode 0700 whatever mode or umask they had before, and missing folders above the
 * product folder are made too. A folder that cannot be made does not stop the document:
 * FolderCreationFailure holds it, and OnNewDocument shows it as an error. Some tests point the
 * fixture's folders elsewhere with Folders::Under before MakeDocument.
 */
#include "core/document/StoreFixture.h"
#include "core/platform/TextConversion.h"
#include "core/ports/Captions.h"
#include "support/FileModes.h"

#include <sys/stat.h>

namespace lk {
namespace {

using test::ModeOf;

class DocumentFoldersTest : public test::StoreFixture
{};

TEST_F(DocumentFoldersTest, LooseFoldersOfAnEarlierStartAreBroughtTo0700)
{
    // All three folders exist beforehand, so the document finds loose modes to tighten rather than
    // making the folders itself.
    for (const auto& folder : {folders.product, folders.data, folders.program}) {
        std::filesystem::create_directories(folder);
    }
    ASSERT_EQ(::chmod(folders.product.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folders.data.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folders.program.c_str(), 0775), 0);

    const auto document = MakeDocument();

    EXPECT_EQ(ModeOf(folders.product), 0700u);
    EXPECT_EQ(ModeOf(folders.data), 0700u);
    EXPECT_EQ(ModeOf(folders.program), 0700u);
}

TEST_F(DocumentFoldersTest, UnderAnOpenUmaskTheFoldersAreStillPrivateAndNoProgramFolderIsMade)
{
    // The umask is opened only around MakeDocument and restored at once, so only the folder
    // creation runs under it.
    const mode_t old = ::umask(0);
    const auto document = MakeDocument();
    ::umask(old);

    EXPECT_EQ(ModeOf(folders.product), 0700u);
    EXPECT_EQ(ModeOf(folders.data), 0700u);
    // A missing program folder is not made, though an existing one is brought to 0700.
    EXPECT_FALSE(std::filesystem::exists(folders.program));
}

TEST_F(DocumentFoldersTest, AFirstStartMakesTheMissingFoldersAboveTheProductFolder)
{
    folders = Folders::Under(temp.path() / "new-user" / ".local" / "share" / "LedgerKeeper");
    const auto document = MakeDocument();
    EXPECT_FALSE(document->FolderCreationFailure().has_value());
    EXPECT_EQ(ModeOf(folders.data), 0700u);
    EXPECT_EQ(ModeOf(temp.path() / "new-user"), 0700u);
    EXPECT_TRUE(document->OnNewDocument());
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(DocumentFoldersTest, AFolderThatCannotBeMadeIsNamedWhenTheDocumentOpens)
{
    // A regular file where a folder is needed makes creating the product folder fail with "Not a
    // directory".
    test::WriteBytes(temp.path() / "file", {'x'});
    folders = Folders::Under(temp.path() / "file" / "LedgerKeeper");
    const auto document = MakeDocument();
    ASSERT_TRUE(document->FolderCreationFailure().has_value());
    // OnNewDocument still returns true; the failure only shows as one error message owned by the
    // main window.
    EXPECT_TRUE(document->OnNewDocument());
    const std::u16string expected =
        Wide("Could not create the folder " + folders.product.string() + ": Not a directory");
    EXPECT_EQ(desktop.messages, (std::vector<test::ScriptedDesktop::Shown>{
                                    {expected, std::u16string(kErrorCaption), DesktopPort::Owner::MainWindow}}));
}

} // namespace
} // namespace lk
