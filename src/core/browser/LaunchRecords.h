#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

class AccountRecord;

// A Login's permission for one fill without a click: which store and account,
// and when. The account's site is not written down: in a protected store it is
// a secret like the rest of the account, so whoever takes a launch asks the
// account itself whether the page is of its site.
struct LaunchRecord
{
    std::string dataFolder;
    std::string stem;
    std::int64_t timeMs = 0; // milliseconds since 1970 UTC
};

// How long a Login's launch waits for its page: long enough for a browser to
// start and load it, short enough that an account launched and forgotten is not
// filled into whatever page of its site the user opens later.
inline constexpr std::chrono::milliseconds kLaunchLifetime{30'000};

// The launch records of this user, in one owner-only file outside the data
// folder. Every change happens under a lock on the file, so two browser hosts
// asking at once cannot both take one launch.
class LaunchRecords
{
public:
    using Clock = std::chrono::system_clock;

    explicit LaunchRecords(std::filesystem::path file) : file_(std::move(file)) {}
    // The records' file in this user's runtime folder; nothing when that folder
    // cannot be had.
    static std::optional<LaunchRecords> ForThisUser();

    // Records a launch of `account` of the store in `dataFolder`. False, with
    // nothing recorded, when the account's URL is not a web address or the file
    // cannot be written. Records past their lifetime are dropped meanwhile.
    bool Record(const std::filesystem::path& dataFolder, const AccountRecord& account, Clock::time_point now) const;

    // Whether the account of a stem may be filled into the page at hand: its
    // URL admits the page by the origin rule.
    using AccountAdmitsPage = std::function<bool(std::string_view stem)>;

    // Takes the newest launch of the store in `dataFolder`, younger than its
    // lifetime, whose account admits the page, and removes it: it is used up.
    // The stem of the launched account, or nothing. A launch dated after `now`
    // (a clock set back) is no permission. The file stays locked while
    // `admits` is asked, so two hosts cannot both take one launch.
    std::optional<std::string> Take(const std::filesystem::path& dataFolder, Clock::time_point now,
                                    const AccountAdmitsPage& admits) const;

    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
};

} // namespace lk
