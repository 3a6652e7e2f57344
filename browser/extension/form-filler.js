// Puts a user name and a password into a login form the way typing would, so
// that the page's own scripts (which often keep the value in their own state)
// see it: the value is set through the element's own setter, then input and
// change events are raised.
'use strict';

(function (LedgerKeeper) {
    // Fields a person has typed into since the page loaded. A fill never
    // overwrites what someone is in the middle of typing.
    const typedByUser = new WeakSet();

    // Typing inside a shadow root reaches the document as an event of its
    // host: the field itself is first on the event's path.
    function noteTyping(event) {
        const path = event.composedPath ? event.composedPath() : [];
        const target = path[0] || event.target;
        if (event.isTrusted && target && target.tagName === 'INPUT') {
            typedByUser.add(target);
        }
    }

    function watchTyping(document) {
        document.addEventListener('input', noteTyping, true);
    }

    function isBeingTyped(field) {
        if (field.value === '') {
            return false;
        }
        const root = field.getRootNode ? field.getRootNode() : field.ownerDocument;
        return typedByUser.has(field) || (root.activeElement || field.ownerDocument.activeElement) === field;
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

    // The user-name step of a login asked in two: the user name alone, under
    // the same rules. True when the field now holds it.
    function fillUserName(field, user, isFillable) {
        if (!user || !isFillable(field) || isBeingTyped(field)) {
            return false;
        }
        setValueAsTyped(field, user);
        return true;
    }

    // A generated password, into one field of a sign-up form, under the same
    // rules. True when the field now holds it.
    function fillNewPasswordField(field, password, isFillable) {
        if (!password || !isFillable(field) || isBeingTyped(field)) {
            return false;
        }
        setValueAsTyped(field, password);
        return true;
    }

    LedgerKeeper.formFiller = {fillLoginForm, fillNewPasswordField, fillOneTimeCode, fillUserName, watchTyping,
                               isBeingTyped};
})(globalThis.LedgerKeeper = globalThis.LedgerKeeper || {});
