// Notices a login being sent: a form submitted, a click on its submit button or
// Enter in its password field, in the page, its open shadow roots and frames
// of its origin. What the form held goes to the background, which asks
// LedgerKeeper whether it is new or changed and, if so, offers to keep it on
// the extension's own button, never on the page. Finds the fields of a sign-up
// form too, for a password the user asks to have generated.
'use strict';

(function (LedgerKeeper) {
    const {deepQueryAll} = LedgerKeeper.shadowRoots;
    const {userNameFieldFor} = LedgerKeeper.loginForm;

    function isPasswordField(field) {
        return field && field.tagName === 'INPUT' && (field.type || '').toLowerCase() === 'password';
    }

    function asksForNewPassword(field) {
        const value = (field.getAttribute && field.getAttribute('autocomplete')) || '';
        return value.toLowerCase().split(/\s+/).includes('new-password');
    }

    // The password fields that go with `element`: those of its form, or, for an
    // element outside any form, the document's password fields outside forms.
    function passwordFieldsBeside(element) {
        const form = element.tagName === 'FORM' ? element : element.form;
        if (form) {
            return Array.from(form.querySelectorAll('input')).filter(isPasswordField);
        }
        const root = element.getRootNode ? element.getRootNode() : element.ownerDocument;
        return deepQueryAll(root, 'input').filter(field => isPasswordField(field) && !field.form);
    }

    // The password a form sends to be kept: the one the page marks as new, else,
    // of two or more filled in (the current one, then the new one, then the
    // new one again), the second; else the only one. Null when none is filled.
    function passwordToKeep(fields) {
        const filled = fields.filter(field => field.value !== '');
        const marked = filled.find(asksForNewPassword);
        return marked || filled[Math.min(1, filled.length - 1)] || null;
    }

    // The login that `element` (a form, a submit button, a password field) is
    // sending: the user name beside the form's first password field and the
    // password to keep; null when the form holds no password. Only fields a
    // person sees count for the user name, as they do for a fill.
    function submittedLogin(element, isFillable) {
        const fields = passwordFieldsBeside(element);
        const password = passwordToKeep(fields);
        if (!password) {
            return null;
        }
        const userField = userNameFieldFor(fields[0], isFillable);
        return {user: userField ? userField.value : '', password: password.value};
    }

    // The fields a generated password goes into, of the first sign-up form a
    // person sees: its fields marked "new-password", else a form's two empty
    // password fields (the password and its repetition). Empty when there is none.
    function newPasswordFields(document, isFillable) {
        const visible = deepQueryAll(document, 'input').filter(field => isPasswordField(field) && isFillable(field));
        const marked = visible.filter(asksForNewPassword);
        if (marked.length > 0) {
            const group = marked[0].form;
            return marked.filter(field => field.form === group);
        }
        for (const field of visible) {
            const pair = visible.filter(other => other.form === field.form);
            if (pair.length === 2 && pair.every(other => other.value === '')) {
                return pair;
            }
        }
        return [];
    }

    // The element an event happened on, inside open shadow roots too.
    function eventTarget(event) {
        const path = event.composedPath ? event.composedPath() : [];
        return path[0] || event.target;
    }

    function isSubmitButton(element) {
        if (!element || !element.tagName) {
            return false;
        }
        const type = (element.getAttribute('type') || '').toLowerCase();
        return (element.tagName === 'BUTTON' && (type === '' || type === 'submit')) ||
               (element.tagName === 'INPUT' && (type === 'submit' || type === 'image'));
    }

    // The submit button a click landed in (on its label's text, say), if any.
    function submitButtonOf(element) {
        for (let node = element; node && node.tagName; node = node.parentElement) {
            if (isSubmitButton(node)) {
                return node;
            }
        }
        return null;
    }

    // Calls `report(login)` for each login sent from `root` (a document or an
    // open shadow root). A submit event stays inside the shadow root of its
    // form, so each root is watched by itself; clicks and keys reach the
    // document. Only events of the person count: a page's script that submits
    // by itself reports nothing a person typed or saw.
    function watchSubmissions(root, isFillable, report) {
        const send = element => {
            const login = element ? submittedLogin(element, isFillable) : null;
            if (login) {
                report(login);
            }
        };
        root.addEventListener('submit', event => {
            if (event.isTrusted) {
                send(eventTarget(event));
            }
        }, true);
        if (root.nodeType !== 9) {
            return; // a shadow root: its clicks and keys reach the document
        }
        root.addEventListener('click', event => {
            if (event.isTrusted) {
                send(submitButtonOf(eventTarget(event)));
            }
        }, true);
        root.addEventListener('keydown', event => {
            const target = eventTarget(event);
            if (event.isTrusted && event.key === 'Enter' && isPasswordField(target)) {
                send(target);
            }
        }, true);
    }

    LedgerKeeper.loginCapture = {newPasswordFields, submittedLogin, watchSubmissions};
})(globalThis.LedgerKeeper = globalThis.LedgerKeeper || {});
