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
// the page it opened, and when. The account's site is not written down: in a
// protected store it is a secret like the rest of the account, so the page is
// kept as a keyed digest of its address, and whoever takes a launch asks the
// account itself whether the page at hand is of its site.
struct LaunchRecord
{
    std::string dataFolder;
    std::string stem;
    std::string address;     // LaunchAddressKey's digest of the address opened
    std::int64_t timeMs = 0; // milliseconds since 1970 UTC
};

// How long a Login's launch waits for its page: long enough for a browser to
// start and load it, short enough that an account launched and forgotten is not
// filled into whatever page of its site the user opens later.
inline constexpr std::chrono::milliseconds kLaunchLifetime{30'000};

// The launch records of this user, in one owner-only file outside the data
// folder, beside the key of their address digests ("launch-key"). Every change
// happens under a lock on the file, so two browser hosts asking at once cannot
// both take one launch.
class LaunchRecords
{
public:
    using Clock = std::chrono::system_clock;

    explicit LaunchRecords(std::filesystem::path file) : file_(std::move(file)) {}
    // The records' file in this user's runtime folder; nothing when that folder
    // cannot be had.
    static std::optional<LaunchRecords> ForThisUser();

    // Records a launch of `account` of the store in `dataFolder` that opens
    // `opened`, the address exactly as it is handed to the browser. False, with
    // nothing recorded, when the account's URL or `opened` is not a web
    // address, or the file or its key cannot be written. Records past their
    // lifetime are dropped meanwhile.
    bool Record(const std::filesystem::path& dataFolder, const AccountRecord& account, std::string_view opened,
                Clock::time_point now) const;

    // Whether the account of a stem may be filled into the page at hand: its
    // URL admits the page by the origin rule.
    using AccountAdmitsPage = std::function<bool(std::string_view stem)>;

    // Takes the newest launch of the store in `dataFolder`, younger than its
    // lifetime, that opened `start` and whose account admits the page, and
    // removes it: it is used up. `start` is where the page's tab began the
    // navigation that led to the page (through the site's redirects): a tab
    // that went elsewhere first, or another tab of the site, is not the one
    // Login opened. The stem of the launched account, or nothing. A launch
    // dated after `now` (a clock set back) is no permission. The file stays
    // locked while `admits` is asked, so two hosts cannot both take one launch.
    std::optional<std::string> Take(const std::filesystem::path& dataFolder, std::string_view start,
                                    Clock::time_point now, const AccountAdmitsPage& admits) const;

    // How long the newest launch of the store in `dataFolder` that opened
    // `start` still lasts, leaving it where it is: a page whose launch waits
    // for the store to be unlocked asks for it again within that time. Nothing
    // when no such launch lasts.
    std::optional<std::chrono::milliseconds> TimeLeft(const std::filesystem::path& dataFolder, std::string_view start,
                                                      Clock::time_point now) const;

    const std::filesystem::path& File() const { return file_; }
    // The key of the address digests, beside the records' file.
    std::filesystem::path KeyFile() const { return file_.parent_path() / "launch-key"; }

private:
    struct PageLaunches;
    // What tells the launches of the store in `dataFolder` that opened `start`
    // and last until `now`; nothing when there are no records or no key.
    std::optional<PageLaunches> LaunchesOf(const std::filesystem::path& dataFolder, std::string_view start,
                                           Clock::time_point now) const;

    std::filesystem::path file_;
};

} // namespace lk
