/*
 * Splits a command's words into positional words, value options and flags. A word is an option
 * when it starts with "--" or is a listed name. A "--name=value" word carries its own value;
 * otherwise the next word is taken. A lone "--" ends the options. Leading stops reading options at
 * the first positional word, and the public constructor reads them everywhere. Unknown options, a
 * missing value and a value given to a flag throw UsageError.
 */
#include "cli/Arguments.h"

#include "cli/Command.h"

namespace lk::cli {
namespace {

constexpr std::string_view kEndOfOptions = "--";

bool IsOption(const std::string& word, const Arguments::Names& valueOptions, const Arguments::Names& flagOptions)
{
    // So an unlisted "--word" fails as unknown, while "-x" or "-" is positional.
    return word.starts_with(kEndOfOptions) || valueOptions.contains(word) || flagOptions.contains(word);
}

// "--name=value" split at its first "="; a word without one has no value of its own.
std::pair<std::string, std::optional<std::string>> SplitOption(const std::string& word)
{
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos) {
        return {word, std::nullopt};
    }
    return {word.substr(0, equals), word.substr(equals + 1)};
}

} // namespace

Arguments::Arguments(const std::vector<std::string>& args, const Names& valueOptions, const Names& flagOptions)
    : Arguments(args, valueOptions, flagOptions, Reach::Everywhere)
{}

Arguments Arguments::Leading(const std::vector<std::string>& args, const Names& valueOptions, const Names& flagOptions)
{
    return Arguments(args, valueOptions, flagOptions, Reach::UpToFirstPositional);
}

Arguments::Arguments(const std::vector<std::string>& args, const Names& valueOptions, const Names& flagOptions,
                     Reach reach)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (optionsEnded || !IsOption(word, valueOptions, flagOptions)) {
            positional_.push_back(word);
            // With Reach::UpToFirstPositional, "run --yes" still reads --yes, but in "run x --yes"
            // the --yes is positional.
            optionsEnded = optionsEnded || reach == Reach::UpToFirstPositional;
            continue;
        }
        if (word == kEndOfOptions) {
            optionsEnded = true;
            continue;
        }
        auto [name, value] = SplitOption(word);
        if (valueOptions.contains(name)) {
            if (!value) {
                if (i + 1 >= args.size()) {
                    throw UsageError{"option " + name + " needs a value"};
                }
                // The next word is taken even when it looks like an option: "--name --url" sets
                // the name to "--url".
                value = args[++i];
            }
            // Every occurrence is kept; Value picks which one counts.
            values_.emplace_back(std::move(name), std::move(*value));
        } else if (!flagOptions.contains(name)) {
            throw UsageError{"unknown option " + name};
        } else if (value) {
            throw UsageError{"option " + name + " takes no value"};
        } else {
            // A repeated flag is simply present.
            flags_.insert(std::move(name));
        }
    }
}

std::optional<std::string> Arguments::Value(std::string_view option) const
{
    // Scans from the back, so the last occurrence wins: "--url a --url b" gives "b".
    for (auto it = values_.rbegin(); it != values_.rend(); ++it) {
        if (it->first == option) {
            return it->second;
        }
    }
    return std::nullopt;
}

bool Arguments::Flag(std::string_view option) const
{
    return flags_.count(option) != 0;
}

const std::string& Arguments::Single(std::string_view what) const
{
    // Zero or several positional words both throw, naming `what`.
    if (positional_.size() != 1) {
        throw UsageError{"expected one " + std::string(what)};
    }
    return positional_.front();
}

} // namespace lk::cli
