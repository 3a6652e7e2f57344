#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lk::cli {

// The options and positional arguments of one command line: "--name VALUE" or
// "--name=VALUE" for the options that take a value, "--flag" for the others.
// A word that begins with "--" is an option, and so is any other word listed
// as one; "--" alone ends the options. Every other word is positional, even one
// that begins with a single "-" (an account may be named so).
class Arguments
{
public:
    using Names = std::set<std::string, std::less<>>;

    // Throws UsageError for an unknown option, a missing value or a value given
    // to a flag.
    Arguments(const std::vector<std::string>& args, const Names& valueOptions, const Names& flagOptions);

    // Only the options before the first positional argument: that word and all
    // after it are kept as they stand, for a command of their own to read.
    static Arguments Leading(const std::vector<std::string>& args, const Names& valueOptions, const Names& flagOptions);

    std::optional<std::string> Value(std::string_view option) const;
    bool Flag(std::string_view option) const;
    const std::vector<std::string>& Positional() const { return positional_; }
    // The one positional argument; throws UsageError when there is not exactly one.
    const std::string& Single(std::string_view what) const;

private:
    enum class Reach
    {
        Everywhere,
        UpToFirstPositional,
    };

    Arguments(const std::vector<std::string>& args, const Names& valueOptions, const Names& flagOptions, Reach reach);

    std::vector<std::pair<std::string, std::string>> values_;
    Names flags_;
    std::vector<std::string> positional_;
};

} // namespace lk::cli
