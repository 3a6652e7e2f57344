#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string_view>
#include <vector>

namespace lk::test {

// One way a file of the data folder can change under what a load kept of it.
// Each is made on the account file "target.dat" of the data folder, which
// holds an account named "Alpha"; the last makes a sync tool's copy of it.
struct Change
{
    const char* what;
    std::function<void(const std::filesystem::path& data)> make;
};

inline void PrintTo(const Change& change, std::ostream* out)
{
    *out << change.what;
}

// Every way, "Nothing" first: in place at the same size with its time put
// back, replaced by a rename at the same size and time, its time set back,
// removed, another file added, replaced by a folder or a link, cut short, a
// sync tool's copy made beside it.
std::vector<Change> FileChanges();

// Writes an account file of an account named `name`, as the store's user.
void PutAccountFile(const std::filesystem::path& file, std::u16string_view name);
// Rewrites an account file in place with an account of a name as long as its
// own, its modification time put back.
void RewriteInPlace(const std::filesystem::path& file, std::u16string_view name);

} // namespace lk::test
