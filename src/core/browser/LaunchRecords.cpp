#include "core/browser/LaunchRecords.h"

#include "core/browser/LaunchAddressKey.h"
#include "core/browser/OriginRule.h"
#include "core/platform/FileDescriptor.h"
#include "core/platform/RuntimeFolder.h"
#include "core/platform/WriteAll.h"
#include "core/store/AccountRecord.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>

namespace lk {
namespace {

// A handful of launches is all a user makes in half a minute; the cap keeps a
// damaged or planted file from costing anything to read.
constexpr std::size_t kMaxRecords = 64;
constexpr std::size_t kMaxFileBytes = std::size_t{64} * 1024;

std::int64_t Milliseconds(LaunchRecords::Clock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// One store however its folder was named: relative, through a link, or with a
// trailing slash.
std::string FolderKey(const std::filesystem::path& folder)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, error);
    return (error ? folder : canonical).lexically_normal().string();
}

// A record's time is whatever its file says, any number a damaged or planted
// line holds: the times are compared, and the age taken only of a time not
// after now, where it cannot overflow.
bool IsFresh(const LaunchRecord& record, std::int64_t nowMs)
{
    if (record.timeMs > nowMs) {
        return false; // dated after now: a clock set back
    }
    const std::uint64_t age = static_cast<std::uint64_t>(nowMs) - static_cast<std::uint64_t>(record.timeMs);
    return age < static_cast<std::uint64_t>(kLaunchLifetime.count());
}

// The records' file, open and locked for this process alone; closing it
// releases the lock.
class LockedRecordFile
{
public:
    explicit LockedRecordFile(const std::filesystem::path& file)
        : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600))
    {
        struct stat info
        {};
        if (!fd_.valid() || ::fstat(fd_.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
            fd_.Close();
            return;
        }
        if ((info.st_mode & 077) != 0) {
            ::fchmod(fd_.get(), 0600);
        }
        while (::flock(fd_.get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                fd_.Close();
                return;
            }
        }
    }

    bool valid() const { return fd_.valid(); }

    std::vector<LaunchRecord> Read() const
    {
        std::string text;
        std::array<char, 4096> chunk{};
        ssize_t got = 0;
        while (text.size() < kMaxFileBytes &&
               (got = ::pread(fd_.get(), chunk.data(), chunk.size(), static_cast<off_t>(text.size()))) > 0) {
            text.append(chunk.data(), static_cast<std::size_t>(got));
        }
        std::vector<LaunchRecord> records;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line) && records.size() < kMaxRecords;) {
            const nlohmann::json item = nlohmann::json::parse(line, nullptr, false);
            const auto isText = [&item](const char* name) { return item.contains(name) && item[name].is_string(); };
            if (!item.is_object() || !isText("folder") || !isText("stem") || !isText("address") ||
                !item.contains("time") || !item["time"].is_number_integer()) {
                continue; // a line cut short by a crash, or not ours
            }
            records.push_back({item["folder"], item["stem"], item["address"], item["time"].get<std::int64_t>()});
        }
        return records;
    }

    bool Write(const std::vector<LaunchRecord>& records) const
    {
        std::string text;
        for (const LaunchRecord& record : records) {
            const nlohmann::json item = {{"folder", record.dataFolder},
                                         {"stem", record.stem},
                                         {"address", record.address},
                                         {"time", record.timeMs}};
            text += item.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            text += '\n';
        }
        return ::ftruncate(fd_.get(), 0) == 0 && ::lseek(fd_.get(), 0, SEEK_SET) == 0 && WriteAll(fd_.get(), text);
    }

private:
    FileDescriptor fd_;
};

} // namespace

std::optional<LaunchRecords> LaunchRecords::ForThisUser()
{
    const std::optional<std::filesystem::path> folder = PrivateRuntimeFolder();
    if (!folder) {
        return std::nullopt;
    }
    return LaunchRecords(*folder / "launches");
}

bool LaunchRecords::Record(const std::filesystem::path& dataFolder, const AccountRecord& account,
                           std::string_view opened, Clock::time_point now) const
{
    // Only an account that some page may be given is worth a record.
    if (!OriginOfAccountUrl(account.Url.view()) || account.FileStem.view().empty()) {
        return false;
    }
    const std::optional<LaunchAddressKey> key = LaunchAddressKey::InFile(KeyFile());
    const std::optional<std::string> address = key ? key->DigestOf(opened) : std::nullopt;
    if (!address) {
        return false;
    }
    const LockedRecordFile file(file_);
    if (!file.valid()) {
        return false;
    }
    const std::int64_t nowMs = Milliseconds(now);
    std::vector<LaunchRecord> records = file.Read();
    std::erase_if(records, [nowMs](const LaunchRecord& record) { return !IsFresh(record, nowMs); });
    if (records.size() >= kMaxRecords) {
        records.erase(records.begin());
    }
    records.push_back({FolderKey(dataFolder), std::string(account.FileStem.view()), *address, nowMs});
    return file.Write(records);
}

// The fresh launches of one store that opened one address.
struct LaunchRecords::PageLaunches
{
    std::string folder;
    std::string address;
    std::int64_t nowMs = 0;

    bool Holds(const LaunchRecord& record) const
    {
        return record.dataFolder == folder && record.address == address && IsFresh(record, nowMs);
    }
};

std::optional<LaunchRecords::PageLaunches>
LaunchRecords::LaunchesOf(const std::filesystem::path& dataFolder, std::string_view start, Clock::time_point now) const
{
    std::error_code error;
    if (!std::filesystem::exists(file_, error)) {
        return std::nullopt;
    }
    // Without the key no record can be matched; none is made here for want of one.
    if (!std::filesystem::exists(KeyFile(), error)) {
        return std::nullopt;
    }
    const std::optional<LaunchAddressKey> key = LaunchAddressKey::InFile(KeyFile());
    std::optional<std::string> address = key ? key->DigestOf(start) : std::nullopt;
    if (!address) {
        return std::nullopt;
    }
    return PageLaunches{FolderKey(dataFolder), std::move(*address), Milliseconds(now)};
}

std::optional<std::string> LaunchRecords::Take(const std::filesystem::path& dataFolder, std::string_view start,
                                               Clock::time_point now, const AccountAdmitsPage& admits) const
{
    const std::optional<PageLaunches> launches = LaunchesOf(dataFolder, start, now);
    if (!launches) {
        return std::nullopt;
    }
    const LockedRecordFile file(file_);
    if (!file.valid()) {
        return std::nullopt;
    }
    std::vector<LaunchRecord> records = file.Read();
    const auto usable = [&](const LaunchRecord& record) { return launches->Holds(record) && admits(record.stem); };
    const auto newest = std::find_if(records.rbegin(), records.rend(), usable);
    if (newest == records.rend()) {
        return std::nullopt;
    }
    std::string stem = newest->stem;
    records.erase(std::next(newest).base());
    std::erase_if(records, [&](const LaunchRecord& record) { return !IsFresh(record, launches->nowMs); });
    if (!file.Write(records)) {
        // A launch that cannot be used up is not used at all.
        return std::nullopt;
    }
    return stem;
}

std::optional<std::chrono::milliseconds> LaunchRecords::TimeLeft(const std::filesystem::path& dataFolder,
                                                                 std::string_view start, Clock::time_point now) const
{
    const std::optional<PageLaunches> launches = LaunchesOf(dataFolder, start, now);
    if (!launches) {
        return std::nullopt;
    }
    const LockedRecordFile file(file_);
    if (!file.valid()) {
        return std::nullopt;
    }
    std::optional<std::chrono::milliseconds> left;
    for (const LaunchRecord& record : file.Read()) {
        if (launches->Holds(record)) {
            left = std::max(left.value_or(std::chrono::milliseconds(0)),
                            std::chrono::milliseconds(record.timeMs + kLaunchLifetime.count() - launches->nowMs));
        }
    }
    return left;
}

} // namespace lk
