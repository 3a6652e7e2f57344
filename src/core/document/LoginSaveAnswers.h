#pragma once

#include "core/platform/Folders.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace lk {

class AccountList;

// The browser's requests about a login the user submitted on a page, for a
// store the host reads and writes by itself (one that is not protected). The
// page's address is the one the browser reports for the page, never one the
// page gives; the extension asks "login-offer" when a form is submitted, and
// "save-login" or "update-password" only on the user's click in its popup.

// Whether `type` is one of "login-offer", "save-login" and "update-password".
bool IsLoginSaveRequest(std::string_view type);

// {"type":"login-offer","url":PAGE,"user":USER,"password":PW} →
// {"offer":"save","name":NAME} when no account that the page matches by the
// origin rule has that user name (NAME is what the new account would be called);
// {"offer":"update","key":STEM,"name":NAME} when the most used such account
// keeps another password; {"offer":null} when it keeps this one, or when
// nothing can be saved (no password, a page that is not a web page).
nlohmann::json LoginOfferAnswer(const nlohmann::json& request, const AccountList& accounts);

// The answer to any of the three requests for the store of `folders`, read
// afresh. "login-offer" as LoginOfferAnswer gives it. "save-login" {url, user,
// password}: a new account for the page's site (SiteAccountForPage), saved by the
// form's Save rules for a new account. "update-password" {url, key, user,
// password}: the account of `key` takes the new password by the form's Save
// rules for a shown account, only when it is the account the page's address and
// the user name lead to (LoginOfferAnswer's "update"). Both answer
// {"saved":true,"name":NAME} or {"saved":false,"reason":...}. The popup's click
// was the one question: any other the rules ask is answered No. A protected
// store is never written by this: no offer, and every save refused.
nlohmann::json AnswerLoginSaveRequest(const nlohmann::json& request, const Folders& folders,
                                      std::u16string_view userName);

} // namespace lk
