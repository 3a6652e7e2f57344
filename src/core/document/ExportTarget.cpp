#include "core/document/ExportTarget.h"

#include "core/platform/TextConversion.h"

#include <string>
#include <system_error>

namespace lk {
namespace {

// As many links as the system itself follows before it gives up on a loop.
constexpr int kMostLinksFollowed = 40;

// The path as comparable text: normalised, without a trailing separator.
std::string Comparable(const std::filesystem::path& path)
{
    std::string text = path.lexically_normal().generic_string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

// `path` is `folder` or lies under it, compared by whole names, ignoring case.
bool IsSameOrUnder(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    const std::string inner = Comparable(path);
    const std::string outer = Comparable(folder);
    if (inner.size() < outer.size() ||
        !EqualsIgnoringAsciiCase(std::string_view(inner).substr(0, outer.size()), outer)) {
        return false;
    }
    return inner.size() == outer.size() || outer.back() == '/' || inner[outer.size()] == '/';
}

std::filesystem::path ResolvedFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(folder), error);
    return error ? std::filesystem::absolute(folder, error).lexically_normal() : resolved;
}

} // namespace

bool IsDataFolder(const std::filesystem::path& chosen, const std::filesystem::path& dataFolder)
{
    return EqualsIgnoringAsciiCase(Comparable(chosen), Comparable(dataFolder));
}

std::filesystem::path ResolveExportTarget(const std::filesystem::path& chosen)
{
    std::error_code error;
    std::filesystem::path target = std::filesystem::absolute(chosen, error);
    if (error) {
        target = chosen;
    }
    // The folders first, so that a relative link is read against the folder
    // it really lies in.
    target = ResolvedFolder(target.parent_path()) / target.filename();
    for (int followed = 0; followed < kMostLinksFollowed && std::filesystem::is_symlink(target, error); ++followed) {
        const std::filesystem::path named = std::filesystem::read_symlink(target, error);
        if (error) {
            break;
        }
        target = named.is_absolute() ? named : target.parent_path() / named;
        target = ResolvedFolder(target.parent_path()) / target.filename();
    }
    return target;
}

bool IsInDataFolder(const std::filesystem::path& chosen, const std::filesystem::path& dataFolder)
{
    // Both the path as chosen and the file it leads to: the first keeps the
    // refusal of the folder itself whatever the disk holds, the second catches
    // what links and ".." lead into the folder.
    return IsSameOrUnder(chosen, dataFolder) || IsSameOrUnder(ResolveExportTarget(chosen), ResolvedFolder(dataFolder));
}

} // namespace lk
