// Finds login forms: a password field a person can see and type in, and the
// user-name field before it. Nothing else on a page is ever a fill target, so a
// search box or a comment field never receives a user name.
'use strict';

(function (LedgerKeeper) {
    const {deepQueryAll} = LedgerKeeper.shadowRoots;
    const kUserNameTypes = new Set(['text', 'email', 'tel']);
    const kUserNameHints = new Set(['username', 'email']);
    // The names and ids pages give a user-name field on a page of its own.
    const kUserNameWords = /user|login|e-?mail|account|identifier/i;
    const kNotUserNameWords = /search|code|otp|query/i;

    function fieldType(field) {
        return (field.type || 'text').toLowerCase();
    }

    function autocompleteTokens(field) {
        const value = (field.getAttribute && field.getAttribute('autocomplete')) || '';
        return value.toLowerCase().split(/\s+/).filter(Boolean);
    }

    function isPasswordField(field) {
        return fieldType(field) === 'password';
    }

    // The page says this box takes a password being chosen, not the one kept.
    function asksForNewPassword(field) {
        return autocompleteTokens(field).includes('new-password');
    }

    function isUserNameCandidate(field) {
        return kUserNameTypes.has(fieldType(field));
    }

    function namesItselfUserName(field) {
        return autocompleteTokens(field).some(token => kUserNameHints.has(token));
    }

    // The inputs that belong with a password field: its own form's, or, for a
    // field outside any form, the document's inputs that are outside forms too.
    function inputsBeside(passwordField) {
        const form = passwordField.form;
        if (form) {
            return Array.from(form.querySelectorAll('input'));
        }
        return deepQueryAll(passwordField.ownerDocument, 'input').filter(input => !input.form);
    }

    // The user-name field: among the fillable text fields between the previous
    // password field and this one, the one the page marks as a user name, else
    // the nearest.
    function userNameFieldFor(passwordField, isFillable) {
        const inputs = inputsBeside(passwordField);
        const end = inputs.indexOf(passwordField);
        const candidates = [];
        for (let i = end - 1; i >= 0; --i) {
            const input = inputs[i];
            if (isPasswordField(input)) {
                break;
            }
            if (isUserNameCandidate(input) && isFillable(input)) {
                candidates.push(input);
            }
        }
        return candidates.find(namesItselfUserName) || candidates[0] || null;
    }

    // Every login form of a document, in document order, each as the pair of
    // fields to fill. A form with several password fields gives its first
    // fillable one: a change of password asks for the current one first.
    function findLoginForms(document, isFillable) {
        const seenForms = new Set();
        const found = [];
        for (const field of deepQueryAll(document, 'input')) {
            if (!isPasswordField(field) || asksForNewPassword(field) || !isFillable(field)) {
                continue;
            }
            const group = field.form || null;
            if (group && seenForms.has(group)) {
                continue;
            }
            if (group) {
                seenForms.add(group);
            }
            found.push({password: field, user: userNameFieldFor(field, isFillable)});
        }
        return found;
    }

    function looksLikeUserName(field) {
        if (fieldType(field) === 'email') {
            return true;
        }
        const names = `${field.getAttribute('name') || ''} ${field.id || ''}`;
        return kUserNameWords.test(names) && !kNotUserNameWords.test(names);
    }

    // The first step of a login asked in two (or more): a user-name field a
    // person sees, on a page without a password field, not even a hidden one
    // (a page that hides its password field beside a user name it shows is
    // not told apart from one that reads what a filler puts there). Only a
    // field the page marks or names as a user name counts: a lone text box is
    // as likely a search box.
    function findUserNameStep(document, isFillable) {
        const inputs = deepQueryAll(document, 'input');
        if (inputs.some(isPasswordField)) {
            return null;
        }
        const candidates = inputs.filter(field => isUserNameCandidate(field) &&
                                                  !autocompleteTokens(field).includes('one-time-code') &&
                                                  (namesItselfUserName(field) || looksLikeUserName(field)) &&
                                                  isFillable(field));
        return candidates.find(namesItselfUserName) || candidates[0] || null;
    }

    LedgerKeeper.loginForm = {findLoginForms, findUserNameStep, userNameFieldFor};
})(globalThis.LedgerKeeper = globalThis.LedgerKeeper || {});
