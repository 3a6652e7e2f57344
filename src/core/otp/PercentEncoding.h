#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lk {

// Percent-encoding as otpauth addresses use it (RFC 3986): every byte but the
// unreserved characters A-Z a-z 0-9 - . _ ~ is written %XX.
std::string PercentEncode(std::string_view text);

// Undoes PercentEncode; a "+" stays a "+" unless `plusIsBlank` (query values,
// which form encoders write with "+" for a blank). Nothing when a "%" is not
// followed by two hexadecimal digits.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsBlank = false);

// The "key=value" pairs of a query, split at "&", the values decoded (keys are
// kept as written). Empty pairs ("a=1&&b=2") are skipped; a pair without "="
// has an empty value. Nothing when a value is not valid percent-encoding.
using QueryPairs = std::vector<std::pair<std::string, std::string>>;
std::optional<QueryPairs> SplitQuery(std::string_view query);

// The pairs of a query that may hold a secret, their values wiped when they go.
class WipedQuery
{
public:
    explicit WipedQuery(std::optional<QueryPairs> pairs) : pairs_(std::move(pairs)) {}
    ~WipedQuery();
    WipedQuery(const WipedQuery&) = delete;
    WipedQuery& operator=(const WipedQuery&) = delete;

    explicit operator bool() const { return pairs_.has_value(); }
    const QueryPairs& operator*() const { return *pairs_; }

private:
    std::optional<QueryPairs> pairs_;
};

} // namespace lk
