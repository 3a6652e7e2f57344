#include "core/store/ConflictCopyName.h"

#include <vector>

namespace lk {
namespace {

// Reads `text` from its front, one expected piece at a time.
class Reader
{
public:
    explicit Reader(std::string_view text) : rest_(text) {}

    bool Literal(std::string_view literal)
    {
        if (!rest_.starts_with(literal)) {
            return false;
        }
        rest_.remove_prefix(literal.size());
        return true;
    }

    bool Digits(std::size_t count)
    {
        if (rest_.size() < count) {
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (rest_[i] < '0' || rest_[i] > '9') {
                return false;
            }
        }
        rest_.remove_prefix(count);
        return true;
    }

    bool AtEnd() const { return rest_.empty(); }
    std::string_view Rest() const { return rest_; }

private:
    std::string_view rest_;
};

bool IsDeviceLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// ".sync-conflict-YYYYMMDD-HHMMSS-DEVICE": the device is the short form of
// Syncthing's device id, upper-case letters and digits.
bool IsSyncthingPart(std::string_view part)
{
    constexpr std::size_t kLongestDevice = 16;
    Reader reader(part);
    if (!(reader.Literal(".sync-conflict-") && reader.Digits(8) && reader.Literal("-") && reader.Digits(6) &&
          reader.Literal("-"))) {
        return false;
    }
    const std::string_view device = reader.Rest();
    if (device.empty() || device.size() > kLongestDevice) {
        return false;
    }
    for (const char c : device) {
        if (!IsDeviceLetter(c)) {
            return false;
        }
    }
    return true;
}

// Whether `text` is "YYYY-MM-DD", with " HHMMSS" when `withTime`, then ")".
bool IsDateThen(std::string_view text, bool withTime)
{
    Reader reader(text);
    if (!(reader.Digits(4) && reader.Literal("-") && reader.Digits(2) && reader.Literal("-") && reader.Digits(2))) {
        return false;
    }
    if (withTime && !(reader.Literal(" ") && reader.Digits(6))) {
        return false;
    }
    return reader.Literal(")") && reader.AtEnd();
}

// " (conflicted copy [USER ]YYYY-MM-DD HHMMSS)". The user's name may hold
// anything, blanks included, so the date is found from the end.
bool IsNextcloudPart(std::string_view part)
{
    constexpr std::string_view kOpening = " (conflicted copy ";
    constexpr std::size_t kStampSize = std::string_view("YYYY-MM-DD HHMMSS)").size();
    if (!part.starts_with(kOpening) || part.size() < kOpening.size() + kStampSize) {
        return false;
    }
    const std::string_view user = part.substr(kOpening.size(), part.size() - kOpening.size() - kStampSize);
    if (!user.empty() && (user.size() < 2 || user.back() != ' ')) {
        return false;
    }
    return IsDateThen(part.substr(part.size() - kStampSize), true);
}

// " ([WHO'S ]conflicted copy YYYY-MM-DD)". Whose copy it is may hold anything.
bool IsDropboxPart(std::string_view part)
{
    constexpr std::string_view kOpening = " (";
    constexpr std::string_view kWords = "conflicted copy ";
    constexpr std::size_t kStampSize = std::string_view("YYYY-MM-DD)").size();
    if (!part.starts_with(kOpening) || part.size() < kOpening.size() + kWords.size() + kStampSize) {
        return false;
    }
    const std::string_view dated = part.substr(part.size() - kWords.size() - kStampSize);
    if (!dated.starts_with(kWords)) {
        return false;
    }
    const std::string_view who = part.substr(kOpening.size(), part.size() - kOpening.size() - dated.size());
    if (!who.empty() && who.back() != ' ') {
        return false;
    }
    return IsDateThen(dated.substr(kWords.size()), false);
}

bool IsConflictPart(std::string_view part)
{
    return IsSyncthingPart(part) || IsNextcloudPart(part) || IsDropboxPart(part);
}

bool MayBeginPart(char c)
{
    return c == '.' || c == ' ';
}

// For every position of `name`: whether what follows it is one or more
// conflict parts (or nothing, at the very end). The parts can hold blanks,
// full stops and brackets, so every way of cutting the rest is tried, each
// position once.
std::vector<bool> PartsFollow(std::string_view name)
{
    std::vector<bool> follow(name.size() + 1, false);
    follow[name.size()] = true;
    for (std::size_t begin = name.size(); begin-- > 0;) {
        if (!MayBeginPart(name[begin])) {
            continue;
        }
        for (std::size_t end = begin + 1; end <= name.size() && !follow[begin]; ++end) {
            follow[begin] = follow[end] && IsConflictPart(name.substr(begin, end - begin));
        }
    }
    return follow;
}

} // namespace

bool IsConflictCopyName(std::string_view name, std::string_view stem)
{
    if (stem.empty() || name.size() <= stem.size() || !name.starts_with(stem)) {
        return false;
    }
    return PartsFollow(name.substr(stem.size()))[0];
}

std::optional<std::string_view> ConflictCopyOriginal(std::string_view name)
{
    const std::vector<bool> follow = PartsFollow(name);
    for (std::size_t cut = 1; cut < name.size(); ++cut) {
        if (follow[cut]) {
            return name.substr(0, cut);
        }
    }
    return std::nullopt;
}

} // namespace lk
