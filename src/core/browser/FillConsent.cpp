/*
 * Decides whether a fill answer from the window may leave with its password. AnswerWithConsent
 * takes the window's current answer from `answerNow` and reads from it, via FillOfAnswer, which
 * account it fills into which origin. It fills at once when the store has no key or
 * FillPermissions already allows that pair. Otherwise it wipes the answer, asks the user, and on
 * consent takes a fresh answer that must name the same account, name and origin. An "Always for
 * this site" choice is written into FillPermissions before filling, and every fill is reported
 * through `tell`.
 */
#include "core/browser/FillConsent.h"

#include "core/browser/BrowserAnswers.h"
#include "core/browser/FillPermissions.h"
#include "core/browser/WebOrigin.h"
#include "core/platform/TextConversion.h"

namespace lk {
namespace {

using nlohmann::json;

constexpr std::string_view kDenied = "The fill was denied in LedgerKeeper.";
constexpr std::string_view kChanged = "The account changed while LedgerKeeper asked: try again.";

// A completed "ready" answer that fills nothing: the extension gets "fill": null and a readable
// reason instead of an error.
json NoFill(const json& request, std::string_view reason)
{
    json answer = StateAnswer(request, "ready");
    answer["fill"] = nullptr;
    answer["reason"] = reason;
    return answer;
}

std::u16string NameAndOrigin(const FillAbout& fill)
{
    return fill.name + u" into " + FromEightBit(fill.origin);
}

// Fills, and says so; a choice to remember that could not be written still
// fills (the user allowed it) but says why it will be asked again.
json Filled(json answer, const FillAbout& fill, const FillConsent& consent, const WriteResult& remembered = {})
{
    std::u16string status = FilledStatus(fill);
    if (!remembered) {
        status += u" (the site could not be remembered: " + FromEightBit(remembered.cause.message()) + u")";
    }
    consent.tell(status);
    return answer;
}

} // namespace

std::optional<FillAbout> FillOfAnswer(const json& request, const json& answer)
{
    // Only a "ready" answer whose "fill" is an object counts as filling; anything else, errors
    // included, passes through AnswerWithConsent untouched.
    if (!answer.is_object() || answer.value("state", "") != "ready" || !answer.contains("fill") ||
        !answer["fill"].is_object()) {
        return std::nullopt;
    }
    const std::optional<std::string> page = RequestedPage(request);
    // The origin comes from the request's page, not from the answer, so the question names the
    // page the request was made for.
    const std::optional<WebOrigin> origin = page ? OriginOfPage(*page) : std::nullopt;
    const json& fill = answer["fill"];
    if (!origin || !fill.value("key", json()).is_string()) {
        return std::nullopt;
    }
    return FillAbout{fill["key"].get<std::string>(), FromEightBit(fill.value("name", "")), OriginText(*origin)};
}

std::u16string FillQuestion(const FillAbout& fill)
{
    return u"Fill " + NameAndOrigin(fill) + u"?";
}

std::u16string FilledStatus(const FillAbout& fill)
{
    return u"Filled " + NameAndOrigin(fill);
}

json AnswerWithConsent(const json& request, const FillConsent& consent)
{
    json answer = consent.answerNow();
    const std::optional<FillAbout> fill = FillOfAnswer(request, answer);
    if (!fill) {
        return answer;
    }
    const StoreKey* key = consent.storeKey();
    // Allows decrypts and reads the permissions file on each call; a file it cannot open gives an
    // empty list, so the user is asked.
    if (key == nullptr || FillPermissions(consent.dataFolder, *key).Allows(fill->stem, fill->origin)) {
        return Filled(std::move(answer), *fill, consent);
    }
    // No password waits in memory while the person thinks.
    WipeAnswer(answer);
    const FillChoice choice = consent.ask(*fill);
    if (choice == FillChoice::Deny) {
        return NoFill(request, kDenied);
    }
    // The store may have locked or changed while the question was open, so the answer is built
    // again rather than reusing the wiped one.
    json allowed = consent.answerNow();
    const std::optional<FillAbout> stillTheSame = FillOfAnswer(request, allowed);
    if (!stillTheSame) {
        // The fresh answer no longer fills anything, so it goes out as it is.
        return allowed;
    }
    // All three of stem, shown name and origin must match; a rename during the question also
    // refuses the fill.
    if (*stillTheSame != *fill) {
        WipeAnswer(allowed);
        return NoFill(request, kChanged);
    }
    // The key is fetched again after the question, since the one fetched before it may no longer
    // be current; with no key the choice still fills but is not remembered.
    key = consent.storeKey();
    if (choice == FillChoice::AlwaysForSite && key != nullptr) {
        return Filled(std::move(allowed), *fill, consent,
                      FillPermissions(consent.dataFolder, *key).RememberSite({fill->stem, fill->origin}));
    }
    return Filled(std::move(allowed), *fill, consent);
}

} // namespace lk
