#pragma once

#include "core/browser/ReadableStoreAnswers.h"
#include "core/platform/Folders.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace lk {

class AccountList;
class StoreKey;

// The browser's requests about a login the user submitted on a page, for a
// store the host reads and writes by itself (one that is not protected). The
// page's address is the one the browser reports for the page, never one the
// page gives; the extension asks "login-offer" when a form is submitted, and
// "save-login" or "update-password" only on the user's click in its popup.

// Whether `type` is one of "login-offer", "save-login" and "update-password".
bool IsLoginSaveRequest(std::string_view type);
// Whether `type` is "save-login" or "update-password": a request that writes.
bool IsLoginWrite(std::string_view type);

// {"saved":false,"reason":REASON}, the answer to a login not saved.
nlohmann::json NotSavedAnswer(const nlohmann::json& request, std::string_view reason);

// {"type":"login-offer","url":PAGE,"user":USER,"password":PW} →
// {"offer":"save","name":NAME} when no account that the page matches by the
// origin rule has that user name (NAME is what the new account would be called);
// {"offer":"update","key":STEM,"name":NAME} when the most used such account
// keeps another password; {"offer":null} when it keeps this one, or when
// nothing can be saved (no password, a page that is not a web page).
// `passwordReadable(stem)`, when given, says whether the asker may learn the
// account's password anyway: only then is the password compared. For any other
// account the answer is "update" whatever the password, so that the answer is
// never a way to guess a password of a protected store; the window's question
// and the save then find an unchanged password unchanged.
nlohmann::json LoginOfferAnswer(const nlohmann::json& request, const AccountList& accounts,
                                const std::function<bool(std::string_view stem)>& passwordReadable = {});

// LoginOfferAnswer for the store of `dataFolder`, whose accounts `accounts`
// gives: no offer when there is no store there, as nothing could be saved.
nlohmann::json LoginOfferFromFolder(const nlohmann::json& request, const std::filesystem::path& dataFolder,
                                    const StoreAccounts& accounts);

// What a save from the browser is about to write, as the window shows it
// before it writes: never the password.
struct LoginSaveShown
{
    bool update = false; // a new password for an account, else a new account
    std::string name;
    std::string url;
    std::string user;
};

// Asks the user whether to write it; true for yes.
using LoginSaveConfirm = std::function<bool(const LoginSaveShown&)>;

// The window's question before it saves a login from the browser.
std::u16string LoginSaveQuestion(const LoginSaveShown& shown);

// The answer to any of the three requests for the store of `folders`, read
// afresh. "login-offer" as LoginOfferAnswer gives it. "save-login" {url, user,
// password}: a new account for the page's site (SiteAccountForPage), saved by the
// form's Save rules for a new account. "update-password" {url, key, user,
// password}: the account of `key` takes the new password by the form's Save
// rules for a shown account, only when it is the account the page's address and
// the user name lead to (LoginOfferAnswer's "update"). Both answer
// {"saved":true,"name":NAME} or {"saved":false,"reason":...}. The popup's click
// was the user's word: any question the rules ask is answered No, since nobody
// may be at the desktop. A protected store is read and written only with its
// `key` (the unlocked window's), and then only once `confirm` said yes; without
// the key it gets no offer and no save.
nlohmann::json AnswerLoginSaveRequest(const nlohmann::json& request, const Folders& folders,
                                      std::u16string_view userName, const StoreKey* key = nullptr,
                                      const LoginSaveConfirm& confirm = {});

} // namespace lk
