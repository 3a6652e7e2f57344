#include "core/browser/BrowserAnswers.h"

#include "core/browser/AccountMatch.h"
#include "core/browser/OriginRule.h"
#include "core/explorer/ListingRule.h"
#include "core/otp/TotpCode.h"
#include "core/otp/TotpSlot.h"
#include "core/platform/TextConversion.h"
#include "core/platform/WipeMemory.h"
#include "core/store/AccountList.h"
#include "core/store/AccountRecord.h"

#include <algorithm>

namespace lk {
namespace {

// Longer than any address a browser keeps for a page worth filling, short
// enough that no request makes matching costly.
constexpr std::size_t kMaxPageAddressBytes = std::size_t{8} * 1024;

constexpr std::string_view kOnlyNotProtected =
    "The accounts for this site are not protected: choose one in LedgerKeeper's list to fill it.";
constexpr std::string_view kNotProtectedNotLaunched =
    "The account is not protected: choose it in LedgerKeeper's list to fill it.";

nlohmann::json AccountSummary(const AccountRecord& record)
{
    return {{"key", std::string(record.FileStem.view())},
            {"name", ToEightBit(record.AccountName.view())},
            {"user", std::string(record.Slots[kUserNameSlot].Value.view())}};
}

// In the list the user picks from, an account whose file anyone who can write
// the data folder may have planted says so, so that the choice is an informed one.
nlohmann::json ListedSummary(const AccountRecord& record)
{
    nlohmann::json summary = AccountSummary(record);
    if (record.NotProtected) {
        summary["notProtected"] = true;
    }
    return summary;
}

// A fill that no click on this very account asked for: the one a Login's launch
// authorizes. Only a click may fill an account that is not protected.
bool IsLaunchFill(const nlohmann::json& request)
{
    if (RequestType(request) == "launched") {
        return true;
    }
    if (!request.is_object()) {
        return false;
    }
    const auto launch = request.find("launch");
    return launch != request.end() && launch->is_boolean() && launch->get<bool>();
}

// The shortcut's choice: the first account the page may have whose file is
// protected. A planted file with a huge use count must not win it.
const AccountRecord* BestProtectedAccount(const std::vector<const AccountRecord*>& matches)
{
    const auto best =
        std::find_if(matches.begin(), matches.end(), [](const AccountRecord* record) { return !record->NotProtected; });
    return best != matches.end() ? *best : nullptr;
}

// The account's two-factor code as it is now. The secret never leaves: a page
// that may have the password may have the code that goes with it, nothing more.
std::optional<std::string> CurrentTwoFactorCode(const AccountRecord& record)
{
    const TotpReading reading = ReadTotpSecret(record);
    if (!reading) {
        return std::nullopt;
    }
    std::optional<TotpCode> code = ComputeTotpCodeNow(*reading.Setup);
    if (!code) {
        return std::nullopt;
    }
    return std::move(code->Digits);
}

nlohmann::json FillOf(const AccountRecord& record)
{
    nlohmann::json fill = AccountSummary(record);
    // Written straight into the answer's own string, which the answer's wipe
    // reaches: a short password moved in from a temporary would leave its
    // characters in the temporary, on the stack.
    const std::string_view password = record.Slots[kPasswordSlot].Value.view();
    fill["password"] = "";
    fill["password"].get_ref<std::string&>().assign(password.begin(), password.end());
    if (std::optional<std::string> code = CurrentTwoFactorCode(record)) {
        fill["totp"] = *code;
        WipeMemory(code->data(), code->size());
    }
    return fill;
}

nlohmann::json NoFill(const nlohmann::json& request, std::string_view reason)
{
    nlohmann::json answer = StateAnswer(request, "ready");
    answer["fill"] = nullptr;
    answer["reason"] = reason;
    return answer;
}

const AccountRecord* AccountOfStem(const AccountList& accounts, std::string_view stem)
{
    for (const auto& record : accounts) {
        if (!stem.empty() && record->FileStem.view() == stem && IsListed(*record)) {
            return record.get();
        }
    }
    return nullptr;
}

nlohmann::json MatchAnswer(const nlohmann::json& request, const AccountList& accounts, const std::string& page)
{
    nlohmann::json answer = StateAnswer(request, "ready");
    answer["accounts"] = nlohmann::json::array();
    for (const AccountRecord* record : AccountsForPage(accounts, page)) {
        answer["accounts"].push_back(ListedSummary(*record));
    }
    return answer;
}

nlohmann::json BestAnswer(const nlohmann::json& request, const AccountList& accounts, const std::string& page)
{
    const std::vector<const AccountRecord*> matches = AccountsForPage(accounts, page);
    if (matches.empty()) {
        return NoFill(request, "No account for this site");
    }
    const AccountRecord* best = BestProtectedAccount(matches);
    if (best == nullptr) {
        return NoFill(request, kOnlyNotProtected);
    }
    nlohmann::json answer = StateAnswer(request, "ready");
    answer["fill"] = FillOf(*best);
    return answer;
}

void WipeStrings(nlohmann::json& value)
{
    if (value.is_string()) {
        auto& text = value.get_ref<std::string&>();
        WipeMemory(text.data(), text.capacity());
    } else if (value.is_structured()) {
        for (auto& item : value) {
            WipeStrings(item);
        }
    }
}

} // namespace

std::string RequestType(const nlohmann::json& request)
{
    if (!request.is_object()) {
        return {};
    }
    const auto type = request.find("type");
    return (type != request.end() && type->is_string()) ? type->get<std::string>() : std::string();
}

namespace {

std::optional<std::string> RequestedAddress(const nlohmann::json& request, const char* field)
{
    if (!request.is_object()) {
        return std::nullopt;
    }
    const auto address = request.find(field);
    if (address == request.end() || !address->is_string()) {
        return std::nullopt;
    }
    const auto& text = address->get_ref<const std::string&>();
    return text.size() <= kMaxPageAddressBytes ? std::optional<std::string>(text) : std::nullopt;
}

} // namespace

std::optional<std::string> RequestedPage(const nlohmann::json& request)
{
    return RequestedAddress(request, "url");
}

std::optional<std::string> RequestedStart(const nlohmann::json& request)
{
    return RequestedAddress(request, "start");
}

nlohmann::json StateAnswer(const nlohmann::json& request, std::string_view state)
{
    nlohmann::json answer = nlohmann::json::object();
    const auto id = request.is_object() ? request.find("id") : request.end();
    answer["id"] = (request.is_object() && id != request.end()) ? *id : nlohmann::json(nullptr);
    answer["state"] = state;
    return answer;
}

nlohmann::json ErrorAnswer(const nlohmann::json& request, std::string_view text)
{
    nlohmann::json answer = StateAnswer(request, "");
    answer.erase("state");
    answer["error"] = text;
    return answer;
}

bool AccountOfStemAdmitsPage(const AccountList& accounts, std::string_view stem, std::string_view pageAddress)
{
    const AccountRecord* record = AccountOfStem(accounts, stem);
    return record != nullptr && !record->NotProtected && AccountUrlAdmitsPage(record->Url.view(), pageAddress);
}

nlohmann::json FillAnswer(const nlohmann::json& request, const AccountList& accounts, std::string_view stem)
{
    const std::optional<std::string> page = RequestedPage(request);
    if (!page) {
        return ErrorAnswer(request, "The request names no page address.");
    }
    const AccountRecord* record = AccountOfStem(accounts, stem);
    if (record == nullptr) {
        return NoFill(request, "There is no such account.");
    }
    if (!AccountUrlAdmitsPage(record->Url.view(), *page)) {
        return NoFill(request, "The account's URL does not admit this page.");
    }
    if (record->NotProtected && IsLaunchFill(request)) {
        return NoFill(request, kNotProtectedNotLaunched);
    }
    nlohmann::json answer = StateAnswer(request, "ready");
    answer["fill"] = FillOf(*record);
    return answer;
}

nlohmann::json AnswerFromAccounts(const nlohmann::json& request, const AccountList& accounts)
{
    const std::string type = RequestType(request);
    if (type == "status") {
        return StateAnswer(request, "ready");
    }
    const std::optional<std::string> page = RequestedPage(request);
    if (type != "match" && type != "fill" && type != "best") {
        return ErrorAnswer(request, "Unknown request.");
    }
    if (!page) {
        return ErrorAnswer(request, "The request names no page address.");
    }
    if (type == "match") {
        return MatchAnswer(request, accounts, *page);
    }
    if (type == "best") {
        return BestAnswer(request, accounts, *page);
    }
    const auto key = request.find("key");
    if (key == request.end() || !key->is_string()) {
        return ErrorAnswer(request, "The request names no account.");
    }
    return FillAnswer(request, accounts, key->get_ref<const std::string&>());
}

std::string AnswerText(const nlohmann::json& answer)
{
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void WipeAnswer(nlohmann::json& answer)
{
    WipeStrings(answer);
}

} // namespace lk
