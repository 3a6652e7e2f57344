#include "core/platform/DirectoryListing.h"
#include "core/platform/RadixSort.h"
#include "core/platform/TextConversion.h"

#include <algorithm>
#include <cstdint>

namespace lk {

bool ListingOrderLess(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(AsciiUpper(a[i]));
        const auto cb = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (ca != cb) {
            return ca < cb;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    return a < b;
}

namespace {

// A name's place in the listing order, made once: its first eight bytes
// folded, as one number that compares as they do (a file name holds no zero
// byte, so a shorter name's padding sorts it first, as it should), and where
// its whole folded form lies in a buffer of all of them.
struct ListingKey
{
    std::uint64_t head = 0;
    std::uint32_t begin = 0;
    std::uint32_t size = 0;
    std::uint32_t name = 0;
};

std::uint64_t HeadOf(std::string_view folded)
{
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < sizeof(head); ++i) {
        head <<= 8U;
        if (i < folded.size()) {
            head |= static_cast<unsigned char>(folded[i]);
        }
    }
    return head;
}

} // namespace

void SortInListingOrder(std::vector<std::string>& names)
{
    // A data folder may hold a hundred thousand names: each is folded once here
    // rather than twice in every comparison, and most comparisons end at the heads.
    std::string folded;
    std::size_t total = 0;
    for (const std::string& name : names) {
        total += name.size();
    }
    folded.reserve(total);
    std::vector<ListingKey> keys;
    keys.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        ListingKey key;
        key.begin = static_cast<std::uint32_t>(folded.size());
        key.size = static_cast<std::uint32_t>(names[i].size());
        key.name = static_cast<std::uint32_t>(i);
        for (const char c : names[i]) {
            folded.push_back(AsciiUpper(c));
        }
        key.head = HeadOf(std::string_view(folded).substr(key.begin));
        keys.push_back(key);
    }
    const std::string_view all = folded;
    const auto before = [&](const ListingKey& a, const ListingKey& b) {
        if (a.head != b.head) {
            return a.head < b.head;
        }
        const std::string_view foldedA = all.substr(a.begin, a.size);
        const std::string_view foldedB = all.substr(b.begin, b.size);
        if (foldedA != foldedB) {
            return foldedA < foldedB;
        }
        return names[a.name] < names[b.name];
    };
    // By head in linear time, then each run of names with the same head by
    // the rest: most runs hold one name.
    RadixSortByKey(keys, sizeof(ListingKey::head) * 8, [](const ListingKey& key) { return key.head; });
    for (auto run = keys.begin(); run != keys.end();) {
        const auto end =
            std::find_if(run + 1, keys.end(), [&](const ListingKey& key) { return key.head != run->head; });
        std::sort(run, end, before);
        run = end;
    }
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const ListingKey& key : keys) {
        sorted.push_back(std::move(names[key.name]));
    }
    names = std::move(sorted);
}

} // namespace lk
