#pragma once

#include "core/protect/StoreKey.h"

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace lk {

// Before the window hands a password of a protected store to the browser, the
// user says so: any process of the user can speak on the window's socket, and
// only the person at the window knows whether a fill was theirs. An answer of
// "Always for this site" is kept with the store (FillPermissions), so that the
// account fills into that origin from then on without a question.

// The user's answer to "Fill NAME into ORIGIN?". Closing the box denies.
enum class FillChoice
{
    AllowOnce,
    AlwaysForSite,
    Deny,
};

// The question's caption and buttons, in the order of FillChoice.
inline constexpr std::u16string_view kFillCaption = u"LedgerKeeper - Fill";
inline constexpr std::u16string_view kAllowOnceButton = u"Allow once";
inline constexpr std::u16string_view kAlwaysButton = u"Always for this site";
inline constexpr std::u16string_view kDenyButton = u"Deny";

// What a fill gives away: which account, into which origin.
struct FillAbout
{
    std::string stem;
    std::u16string name;
    std::string origin;

    bool operator==(const FillAbout&) const = default;
};

// The account and page origin of an answer that carries a password; nothing
// for an answer that fills nothing.
std::optional<FillAbout> FillOfAnswer(const nlohmann::json& request, const nlohmann::json& answer);

// "Fill Bank into https://bank.example?"
std::u16string FillQuestion(const FillAbout& fill);
// "Filled Bank into https://bank.example"
std::u16string FilledStatus(const FillAbout& fill);

// What the window does around a fill.
struct FillConsent
{
    std::filesystem::path dataFolder;
    // The answer as the window would give it now, password and all; it is
    // asked again after the question, which the store may not have outlived
    // (locked meanwhile, or the account changed).
    std::function<nlohmann::json()> answerNow;
    // The key of the unlocked protected store; null for a store without
    // protection, whose files are readable by the user anyway: no question then.
    std::function<const StoreKey*()> storeKey;
    // Asks the user.
    std::function<FillChoice(const FillAbout&)> ask;
    // Tells the user what was filled (the status line).
    std::function<void(std::u16string_view)> tell;
};

// The answer to `request` once the user has allowed the fill it carries, or a
// "fill": null with the reason when they did not. Answers that fill nothing
// pass unchanged.
nlohmann::json AnswerWithConsent(const nlohmann::json& request, const FillConsent& consent);

} // namespace lk
