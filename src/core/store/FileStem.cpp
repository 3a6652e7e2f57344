/*
 * Checks and builds the stems that account files are named by, and adds ".dat" to make the file's
 * name. New stems come from clock ticks, written as the decimal high and low halves. They are
 * stepped forward until no earlier call in this process gave them out and no file of that name
 * exists in the data folder. Derived stems hash source bytes and a position.
 */
#include "core/store/FileStem.h"

#include "core/platform/FileTime.h"
#include "core/platform/TextConversion.h"

#include <set>
#include <system_error>

namespace lk {

bool IsUsableStem(std::string_view stem)
{
    // A leading full stop would make a hidden file, and the saves' temporary
    // files begin with one: such a name is never an account's.
    if (stem.empty() || stem.front() == '.' || EqualsIgnoringAsciiCase(stem, kCombinedFileStem) ||
        !StemText::Fits(stem)) {
        return false;
    }
    for (const char c : stem) {
        const auto b = static_cast<unsigned char>(c);
        // Control units, DEL, and path or drive separators are refused, so the stem names a single
        // file inside the data folder.
        if (b < 0x20 || b == 0x7F || c == '/' || c == '\\' || c == ':') {
            return false;
        }
    }
    return true;
}

std::string StemFromFileName(std::string_view fileName)
{
    // Everything before the first full stop: "123.sync.dat" gives "123". A name without a full
    // stop is used whole.
    const std::string_view stem = fileName.substr(0, fileName.find('.'));
    return IsUsableStem(stem) ? std::string(stem) : std::string();
}

std::string_view NameWithoutDatExtension(std::string_view fileName)
{
    constexpr std::string_view kExtension = ".dat";
    // Only a name longer than ".dat" loses it: "a.DAT" gives "a", while ".dat" alone is kept as it
    // is.
    if (fileName.size() > kExtension.size() &&
        EqualsIgnoringAsciiCase(fileName.substr(fileName.size() - kExtension.size()), kExtension)) {
        fileName.remove_suffix(kExtension.size());
    }
    return fileName;
}

std::string AccountFileName(std::string_view stem)
{
    return std::string(stem) + ".dat";
}

std::filesystem::path AccountFilePath(const std::filesystem::path& dataFolder, std::string_view stem)
{
    return dataFolder / AccountFileName(stem);
}

std::string NewFileStem(const std::filesystem::path& dataFolder)
{
    return NewFileStem(dataFolder, FileTime::Now());
}

std::string NewFileStem(const std::filesystem::path& dataFolder, FileTime now)
{
    // These are shared by every call, so two calls in the same tick, or with a clock that went
    // back, still get different stems.
    static std::set<std::string> given;
    static std::uint64_t lastTicks = 0;
    std::uint64_t ticks = now.ticks;
    if (ticks <= lastTicks) {
        ticks = lastTicks + 1;
    }
    for (;; ++ticks) {
        const FileTime time{ticks};
        std::string stem = std::to_string(time.High()) + std::to_string(time.Low());
        std::error_code error;
        // exists reports false when it fails, so a folder that cannot be checked does not stop the
        // search.
        if (given.count(stem) == 0 && !std::filesystem::exists(AccountFilePath(dataFolder, stem), error)) {
            given.insert(stem);
            lastTicks = ticks;
            return stem;
        }
    }
}

std::string DerivedFileStem(std::span<const std::uint8_t> source, std::uint64_t position)
{
    // These are the 64-bit FNV-1a constants. The position's 8 bytes are mixed in after the source,
    // lowest first, so the same bytes at two positions give different stems.
    constexpr std::uint64_t kOffsetBasis = 14695981039346656037ULL;
    constexpr std::uint64_t kPrime = 1099511628211ULL;
    std::uint64_t hash = kOffsetBasis;
    const auto mix = [&hash](std::uint8_t byte) {
        hash ^= byte;
        hash *= kPrime;
    };
    for (const std::uint8_t byte : source) {
        mix(byte);
    }
    for (int shift = 0; shift < 64; shift += 8) {
        mix(static_cast<std::uint8_t>(position >> shift));
    }
    return std::to_string(hash);
}

} // namespace lk
