/*
 * Checks that a failed file operation reports what was done, the path, and the system's error.
 * DescribeFileFailure must word this as "Could not <doing> <path>: <message>". Each table row
 * causes a real failure in a temporary folder that holds a regular file "file" and a folder
 * "folder.dat".
 */
#include "core/platform/FileFailure.h"

#include "core/platform/Folders.h"
#include "core/platform/PrivateFile.h"
#include "support/TempFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace lk {
namespace {

// A failure brought about for real in a temporary folder, and the words it
// should begin with. A file or folder in the way stops root as well as anyone.
struct FailureCase
{
    const char* label;
    // Given the temporary folder, brings about the failure and returns its result.
    std::function<FileResult(const std::filesystem::path& folder)> fail;
    // The path the failure must name, relative to the temporary folder.
    const char* relativePath;
    std::errc cause;
    const char* doing;
};

// Lets gtest name a failing row by its label.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.label;
}

class FileFailureWords : public testing::TestWithParam<FailureCase>
{
protected:
    test::TempFolder temp;
};

TEST_P(FileFailureWords, NameWhatWasDoneThePathAndTheSystemsReason)
{
    const FailureCase& c = GetParam();
    // Every row relies on this file and folder being in the way.
    test::WriteBytes(temp.path() / "file", {'x'});
    std::filesystem::create_directory(temp.path() / "folder.dat");

    const FileResult result = c.fail(temp.path());

    // Stops before the failure is dereferenced when the operation wrongly succeeded.
    ASSERT_FALSE(result);
    const FileFailure& failure = *result.failure;
    const std::filesystem::path path = temp.path() / c.relativePath;
    EXPECT_EQ(failure.path, path);
    EXPECT_EQ(failure.cause, std::make_error_code(c.cause));
    EXPECT_EQ(DescribeFileFailure(failure), std::string("Could not ") + c.doing + " " + path.string() + ": " +
                                                std::make_error_code(c.cause).message());
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileFailureWords,
    testing::Values(
        FailureCase{"remove a folder",
                    [](const std::filesystem::path& folder) { return RemoveRegularFile(folder / "folder.dat"); },
                    "folder.dat", std::errc::is_a_directory, "remove"},
        FailureCase{"remove below a file",
                    [](const std::filesystem::path& folder) { return RemoveRegularFile(folder / "file" / "1.dat"); },
                    "file/1.dat", std::errc::not_a_directory, "remove"},
        FailureCase{"create a folder below a file",
                    [](const std::filesystem::path& folder) {
                        // The result is wrapped so that every row returns a FileResult.
                        return FileResult{CreatePrivateFolders(folder / "file" / "store")};
                    },
                    "file/store", std::errc::not_a_directory, "create the folder"},
        FailureCase{"write over a folder",
                    [](const std::filesystem::path& folder) {
                        const std::filesystem::path target = folder / "folder.dat";
                        // Only the error cause is taken from the replace, and this call attaches
                        // the Write action and the path.
                        return FileResultOf(FileAction::Write, target,
                                            ReplaceFileAtomically(target, std::vector<std::uint8_t>{'x'}).cause);
                    },
                    "folder.dat", std::errc::is_a_directory, "write"}));

TEST(FileFailure, WithoutACauseTheWordsEndAtThePath)
{
    // Without a cause, no colon and no system message follow the path.
    EXPECT_EQ(DescribeFileFailure(FileFailure{FileAction::Read, "/x/y.dat", {}}), "Could not read /x/y.dat");
    // No cause means no failure, so the result counts as success.
    EXPECT_TRUE(FileResultOf(FileAction::Write, "/x/y.dat", {}));
}

} // namespace
} // namespace lk
