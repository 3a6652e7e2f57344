#include "core/document/LoginSaveAnswers.h"

#include "core/browser/AccountMatch.h"
#include "core/browser/BrowserAnswers.h"
#include "core/browser/SiteAccount.h"
#include "core/document/AccountSave.h"
#include "core/document/CReaderDoc.h"
#include "core/document/UnwatchedDesktop.h"
#include "core/editor/AccountEdit.h"
#include "core/platform/TextConversion.h"
#include "core/platform/WipeMemory.h"
#include "core/protect/ProtectionKeyFile.h"
#include "core/protect/StoreKey.h"
#include "core/store/AccountList.h"
#include "core/store/AccountRecord.h"

#include <algorithm>
#include <filesystem>

namespace lk {
namespace {

using nlohmann::json;

constexpr std::string_view kProtectedStore =
    "LedgerKeeper's store is protected: its window must be unlocked to save a login.";

// Far beyond what any account field keeps: a longer text is refused before it
// is copied anywhere.
constexpr std::size_t kMaxFieldBytes = 4096;

// A string field of the request as it stands in the request, or nothing.
const std::string* TextField(const json& request, const char* name)
{
    if (!request.is_object()) {
        return nullptr;
    }
    const auto field = request.find(name);
    if (field == request.end() || !field->is_string()) {
        return nullptr;
    }
    const auto& text = field->get_ref<const std::string&>();
    return text.size() <= kMaxFieldBytes ? &text : nullptr;
}

// What the page's form held when it was submitted.
struct SubmittedLogin
{
    std::string page;
    const std::string& user;
    const std::string& password;
};

std::optional<SubmittedLogin> ReadSubmittedLogin(const json& request)
{
    const std::optional<std::string> page = RequestedPage(request);
    const std::string* user = TextField(request, "user");
    const std::string* password = TextField(request, "password");
    if (!page || user == nullptr || password == nullptr) {
        return std::nullopt;
    }
    return SubmittedLogin{*page, *user, *password};
}

// The account the page matches that goes by this user name: the most used, as
// the popup lists them. The stored name is compared as the match answer shows it.
const AccountRecord* AccountOfUser(const AccountList& accounts, const SubmittedLogin& login)
{
    const std::vector<const AccountRecord*> matches = AccountsForPage(accounts, login.page);
    // A file that is not protected, in a protected store, may have been put
    // there by anyone who can write the folder: it never takes a password.
    const auto found = std::find_if(matches.begin(), matches.end(), [&](const AccountRecord* record) {
        return !record->NotProtected && record->Slots[kUserNameSlot].Value.view() == login.user;
    });
    return found != matches.end() ? *found : nullptr;
}

// The document's own record behind a match, so that the save writes it.
AccountRecord* ListedRecord(AccountList& accounts, const AccountRecord* matched)
{
    for (const auto& record : accounts) {
        if (record.get() == matched) {
            return record.get();
        }
    }
    return nullptr;
}

json NoOffer(const json& request)
{
    json answer = StateAnswer(request, "ready");
    answer["offer"] = nullptr;
    return answer;
}

json Saved(const json& request, std::string_view name)
{
    json answer = StateAnswer(request, "ready");
    answer["saved"] = true;
    answer["name"] = name;
    return answer;
}

} // namespace

json NotSavedAnswer(const json& request, std::string_view reason)
{
    json answer = StateAnswer(request, "ready");
    answer["saved"] = false;
    answer["reason"] = reason;
    return answer;
}

namespace {

// The password box's text, wiped when the save is done with it.
struct WipedBoxes
{
    FormBoxes boxes;
    ~WipedBoxes() { WipeMemory(boxes.password.data(), boxes.password.capacity() * sizeof(char16_t)); }
};

// Why a save that the rules did not make was not made, in the words the
// browser's popup shows.
json Outcome(const json& request, SaveOutcome outcome, std::string_view name, const UnwatchedDesktop& desktop)
{
    switch (outcome) {
    case SaveOutcome::Saved:
        return Saved(request, name);
    case SaveOutcome::Unchanged:
        return NotSavedAnswer(request, "LedgerKeeper keeps this password already.");
    case SaveOutcome::Incomplete:
        return NotSavedAnswer(request, "The account needs a name and a URL.");
    case SaveOutcome::Declined:
        return NotSavedAnswer(request,
                              "A login needs a user name as well as a password: add it in LedgerKeeper's window.");
    case SaveOutcome::WriteFailed:
        return NotSavedAnswer(request, ToEightBit(desktop.lastMessage));
    }
    return NotSavedAnswer(request, "The account could not be saved.");
}

// A text the account would not keep whole is refused rather than cut: a
// password cut short would not be the one the site now holds.
std::optional<std::string> CutTexts(const FormBoxes& boxes)
{
    const std::vector<std::string_view> cut = CutBoxes(boxes);
    if (cut.empty()) {
        return std::nullopt;
    }
    std::string named;
    for (const std::string_view box : cut) {
        named += named.empty() ? "" : ", ";
        named += box;
    }
    return "Too long for LedgerKeeper to keep (" + named + "): nothing was saved.";
}

// What the save needs beyond the request: the document it writes through, the
// desktop that answers the rules' questions, and the user's word before it writes.
struct SaveContext
{
    CReaderDoc& document;
    const UnwatchedDesktop& desktop;
    const LoginSaveConfirm& confirm;

    bool Confirmed(const LoginSaveShown& shown) const { return !confirm || confirm(shown); }
};

constexpr std::string_view kDeclined = "The save was declined in LedgerKeeper.";

json SaveNewLogin(const json& request, const SubmittedLogin& login, const SaveContext& context)
{
    const std::optional<SiteAccount> site = SiteAccountForPage(login.page);
    if (!site) {
        return NotSavedAnswer(request, "Only a login of a web page (http or https) is saved.");
    }
    WipedBoxes typed;
    typed.boxes.account = FromEightBit(site->name);
    typed.boxes.url = FromEightBit(site->url);
    typed.boxes.userName = FromEightBit(login.user);
    typed.boxes.password = FromEightBit(login.password);
    if (const std::optional<std::string> cut = CutTexts(typed.boxes)) {
        return NotSavedAnswer(request, *cut);
    }
    if (!context.Confirmed({false, site->name, site->url, login.user})) {
        return NotSavedAnswer(request, kDeclined);
    }
    return Outcome(request, SaveNewAccount(context.document, typed.boxes), site->name, context.desktop);
}

json UpdateLogin(const json& request, const SubmittedLogin& login, const SaveContext& context)
{
    const std::string* key = TextField(request, "key");
    if (key == nullptr) {
        return ErrorAnswer(request, "The request names no account.");
    }
    // Only an account the page may have at all: a page of another site never
    // reaches another site's account, whatever key it names.
    CReaderDoc& document = context.document;
    const AccountRecord* matched = AccountOfUser(document.Accounts(), login);
    if (matched == nullptr || matched->FileStem.view() != *key) {
        return NotSavedAnswer(request, "There is no account with this user name for this site.");
    }
    AccountRecord* found = ListedRecord(document.Accounts(), matched);
    if (found == nullptr) {
        return NotSavedAnswer(request, "There is no account with this user name for this site.");
    }
    AccountRecord& shown = *found;
    AccountEdit edit;
    edit.password = FromEightBit(login.password);
    WipedBoxes edited{EditedBoxes(shown, edit)};
    WipeMemory(edit.password->data(), edit.password->capacity() * sizeof(char16_t));
    if (const std::optional<std::string> cut = CutTexts(edited.boxes)) {
        return NotSavedAnswer(request, *cut);
    }
    const std::string name = ToEightBit(shown.AccountName.view());
    if (!context.Confirmed({true, name, std::string(shown.Url.view()), login.user})) {
        return NotSavedAnswer(request, kDeclined);
    }
    // The click on "Update" in the popup is the user's Yes to "save updated
    // account information?"; any other question is answered No.
    return Outcome(request,
                   SaveShownAccount(
                       document, shown, [&] { return edited.boxes; }, SaveQuestion::AlreadyAgreed),
                   name, context.desktop);
}

} // namespace

bool IsLoginSaveRequest(std::string_view type)
{
    return type == "login-offer" || IsLoginWrite(type);
}

bool IsLoginWrite(std::string_view type)
{
    return type == "save-login" || type == "update-password";
}

json LoginOfferFromFolder(const json& request, const std::filesystem::path& dataFolder, const StoreAccounts& accounts)
{
    std::error_code error;
    if (!std::filesystem::is_directory(dataFolder, error)) {
        return NoOffer(request);
    }
    return LoginOfferAnswer(request, accounts());
}

json LoginOfferAnswer(const json& request, const AccountList& accounts,
                      const std::function<bool(std::string_view stem)>& passwordReadable)
{
    const std::optional<SubmittedLogin> login = ReadSubmittedLogin(request);
    if (!login) {
        return ErrorAnswer(request, "The request names no page, user name or password.");
    }
    const std::optional<SiteAccount> site = SiteAccountForPage(login->page);
    if (!site || login->password.empty()) {
        return NoOffer(request);
    }
    const AccountRecord* account = AccountOfUser(accounts, *login);
    json answer = StateAnswer(request, "ready");
    if (account == nullptr) {
        answer["offer"] = "save";
        answer["name"] = site->name;
        return answer;
    }
    const bool comparable = !passwordReadable || passwordReadable(account->FileStem.view());
    if (comparable && account->Slots[kPasswordSlot].Value.view() == login->password) {
        return NoOffer(request);
    }
    answer["offer"] = "update";
    answer["key"] = std::string(account->FileStem.view());
    answer["name"] = ToEightBit(account->AccountName.view());
    return answer;
}

std::u16string LoginSaveQuestion(const LoginSaveShown& shown)
{
    std::u16string question =
        shown.update
            ? u"Update the password of " + FromEightBit(shown.name) + u" from the browser?\n\n"
            : u"Save this login from the browser as a new account?\n\nAccount: " + FromEightBit(shown.name) + u"\n";
    question += u"URL: " + FromEightBit(shown.url) + u"\n";
    question += u"User name: " + FromEightBit(shown.user) + u"\n";
    question += shown.update ? u"Password: (the new one, hidden)" : u"Password: (hidden)";
    return question;
}

json AnswerLoginSaveRequest(const json& request, const Folders& folders, std::u16string_view userName,
                            const StoreKey* key, const LoginSaveConfirm& confirm)
{
    const std::string type = RequestType(request);
    const std::optional<SubmittedLogin> login = ReadSubmittedLogin(request);
    if (!login || !IsLoginSaveRequest(type)) {
        return ErrorAnswer(request, "The request names no page, user name or password.");
    }
    const bool offer = type == "login-offer";
    if (key == nullptr && ProtectionKeyFile::ExistsIn(folders.data)) {
        return offer ? NoOffer(request) : NotSavedAnswer(request, kProtectedStore);
    }
    if (offer) {
        AccountStore store(StoreContext{folders, std::u16string(userName)});
        if (key != nullptr) {
            store.UseStoreKey(key->Copy());
        }
        return LoginOfferFromFolder(request, folders.data, [&store]() -> const AccountList& {
            store.RefreshAccounts();
            return store.Accounts();
        });
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folders.data, error)) {
        return NotSavedAnswer(request, "There is no LedgerKeeper store in " + folders.data.string() + ".");
    }
    UnwatchedDesktop desktop;
    CReaderDoc document(DocumentContext{folders, std::u16string(userName), &desktop, nullptr});
    if (key != nullptr) {
        document.Store().UseStoreKey(key->Copy());
    }
    document.RefreshAccounts();
    if (login->password.empty()) {
        return NotSavedAnswer(request, "The form held no password.");
    }
    const SaveContext context{document, desktop, confirm};
    return type == "save-login" ? SaveNewLogin(request, *login, context) : UpdateLogin(request, *login, context);
}

} // namespace lk
