// One window per data folder: the claim that the running window holds.
#include "core/browser/WindowInstance.h"

#include "support/TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace lk {
namespace {

class WindowInstanceTest : public ::testing::Test
{
protected:
    test::TempFolder temp;
    Folders folders = temp.folders();
    std::optional<std::string> savedRuntime;

    // The claims live in a runtime folder of the test's own.
    void SetUp() override
    {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        savedRuntime = runtime != nullptr ? std::optional<std::string>(runtime) : std::nullopt;
        std::filesystem::create_directories(temp.path() / "run");
        ::setenv("XDG_RUNTIME_DIR", (temp.path() / "run").c_str(), 1);
    }

    void TearDown() override
    {
        if (savedRuntime) {
            ::setenv("XDG_RUNTIME_DIR", savedRuntime->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
    }
};

TEST_F(WindowInstanceTest, ASecondWindowOfTheStoreFindsTheClaimHeld)
{
    EXPECT_FALSE(WindowClaim::IsHeld(folders.data));
    std::optional<WindowClaim> first = WindowClaim::Take(folders.data);
    ASSERT_TRUE(first);
    EXPECT_TRUE(WindowClaim::IsHeld(folders.data));
    EXPECT_FALSE(WindowClaim::Take(folders.data));
    // Looking did not take it: the first window still holds it, alone.
    EXPECT_TRUE(WindowClaim::IsHeld(folders.data));

    // Another store's window has a claim of its own.
    const test::TempFolder other;
    EXPECT_TRUE(WindowClaim::Take(other.folders().data));

    first.reset();
    EXPECT_FALSE(WindowClaim::IsHeld(folders.data));
    EXPECT_TRUE(WindowClaim::Take(folders.data));
}

TEST_F(WindowInstanceTest, NoWindowToBringUp)
{
    EXPECT_FALSE(BringUpWindow(folders.data, std::chrono::milliseconds(0)));
}

} // namespace
} // namespace lk
