// The texts of the QR codes found in a picture, as the two-factor dialog takes
// them: the first byte of the input separates the texts of the rest (a screen
// may show several codes). The first text that reads as a setup is the one
// taken; it is put into the dialog's entry, which holds Unicode, so the text
// the setup is finally read from is the decoded text with its invalid UTF-8
// replaced. The code it gives must be the same, and the account must keep it:
// stored in the account's slot, read back, its code computed, and removed
// again, leaving the account as it was.
#include "FuzzSupport.h"
#include "core/otp/TotpCode.h"
#include "core/otp/TotpSlot.h"
#include "core/otp/TotpUri.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace lk;

std::vector<std::string> TextsOf(std::string_view input)
{
    std::vector<std::string> texts;
    if (input.empty()) {
        return texts;
    }
    const char separator = input.front();
    input.remove_prefix(1);
    for (;;) {
        const std::size_t end = input.find(separator);
        texts.emplace_back(input.substr(0, end));
        if (end == std::string_view::npos) {
            return texts;
        }
        input.remove_prefix(end + 1);
    }
}

// The text as a Unicode entry gives it back: each invalid UTF-8 sequence
// replaced by U+FFFD.
std::string WithValidUtf8(const std::string& text)
{
    const std::string quoted = nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return nlohmann::json::parse(quoted).get<std::string>();
}

void RequireSameCode(const TotpSetup& a, const TotpSetup& b, const char* where)
{
    fuzz::Require(a.Secret == b.Secret && a.Digits == b.Digits && a.Period == b.Period && a.Algorithm == b.Algorithm,
                  where);
}

void CheckKept(const TotpSetup& setup)
{
    AccountRecord account;
    account.SlotCount = 3;
    account.Slots[kPasswordSlot].Value = "password";
    const AccountRecord before = account;
    if (StoreTotpSecret(account, setup)) {
        fuzz::RequireSameRecord(account, before);
        return;
    }
    fuzz::Require(HasTotpSecret(account), "a stored secret is not there");
    const TotpReading kept = ReadTotpSecret(account);
    fuzz::Require(static_cast<bool>(kept), "a stored secret does not read back");
    RequireSameCode(setup, *kept.Setup, "the account keeps another code");
    fuzz::Require(kept.Setup->Issuer == setup.Issuer, "the account keeps another issuer");
    const std::optional<TotpCode> code = ComputeTotpCodeNow(*kept.Setup);
    fuzz::Require(code.has_value(), "a stored secret gives no code");
    fuzz::Require(code->Digits.size() == setup.Digits &&
                      code->Digits.find_first_not_of("0123456789") == std::string::npos,
                  "a code of the wrong digits");
    fuzz::Require(code->SecondsLeft >= 1 && code->SecondsLeft <= setup.Period, "a code's seconds out of its period");
    fuzz::Require(RemoveTotpSecret(account), "a stored secret cannot be removed");
    fuzz::RequireSameRecord(account, before);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> texts = TextsOf(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const std::string& text : texts) {
        const TotpReading reading = ReadTotpText(text);
        if (!reading) {
            fuzz::Require(!reading.Refusal.empty(), "a refusal without its reason");
            continue;
        }
        const TotpReading entered = ReadTotpText(WithValidUtf8(text));
        fuzz::Require(static_cast<bool>(entered), "the text is refused once in the entry");
        RequireSameCode(*reading.Setup, *entered.Setup, "the entry gives another code");
        CheckKept(*entered.Setup);
        return 0;
    }
    return 0;
}
