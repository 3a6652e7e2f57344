// Puts a user name and a password into a login form the way typing would, so
// that the page's own scripts (which often keep the value in their own state)
// see it: the value is set through the element's own setter, then input and
// change events are raised.
'use strict';

(function (LedgerKeeper) {
    // Fields a person has typed into since the page loaded. A fill never
    // overwrites what someone is in the middle of typing.
    const typedByUser = new WeakSet();

    function noteTyping(event) {
        if (event.isTrusted && event.target && event.target.tagName === 'INPUT') {
            typedByUser.add(event.target);
        }
    }

    function watchTyping(document) {
        document.addEventListener('input', noteTyping, true);
    }

    function isBeingTyped(field) {
        if (field.value === '') {
            return false;
        }
        return typedByUser.has(field) || field.ownerDocument.activeElement === field;
    }

    function setValueAsTyped(field, value) {
        const view = field.ownerDocument.defaultView;
        const prototype = view && view.HTMLInputElement ? view.HTMLInputElement.prototype : null;
        const descriptor = prototype ? Object.getOwnPropertyDescriptor(prototype, 'value') : null;
        if (descriptor && descriptor.set) {
            descriptor.set.call(field, value);
        } else {
            field.value = value;
        }
        const EventType = (view && view.Event) || Event;
        field.dispatchEvent(new EventType('input', {bubbles: true, composed: true}));
        field.dispatchEvent(new EventType('change', {bubbles: true}));
    }

    // Fills the pair of fields found by findLoginForms; the check for sight is
    // made again at the last moment, since a page can hide a field at any time.
    // A user name goes nowhere when its password field cannot be seen: the
    // form a person sees is not the one being filled. Returns which of the two
    // fields now hold the account's text.
    function fillLoginForm(form, credentials, isFillable) {
        const outcome = {user: false, password: false};
        if (!isFillable(form.password)) {
            return outcome;
        }
        if (form.user && credentials.user && isFillable(form.user) && !isBeingTyped(form.user)) {
            setValueAsTyped(form.user, credentials.user);
            outcome.user = true;
        }
        // Asked again: the page's own handlers have just seen the user name.
        if (credentials.password && isFillable(form.password) && !isBeingTyped(form.password)) {
            setValueAsTyped(form.password, credentials.password);
            outcome.password = true;
        }
        return outcome;
    }

    // Puts the account's current two-factor code into the box found for it,
    // under the same rules as a password. True when the box now holds it.
    function fillOneTimeCode(field, code, isFillable) {
        if (!code || !isFillable(field) || isBeingTyped(field)) {
            return false;
        }
        setValueAsTyped(field, code);
        return true;
    }

    LedgerKeeper.formFiller = {fillLoginForm, fillOneTimeCode, watchTyping, isBeingTyped};
})(globalThis.LedgerKeeper = globalThis.LedgerKeeper || {});
