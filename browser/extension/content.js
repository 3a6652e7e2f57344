// The page side: runs in the top frame only, looks for login forms there, in
// open shadow roots and in frames of the same origin (a frame of another
// origin is never read or filled: its document is out of reach by design),
// asks whether LedgerKeeper's Login has just sent the user here, once per page
// load for each step of a login it shows (the user name alone, the password,
// the code), and fills when the popup or the keyboard shortcut asks. A fill
// puts the account's two-factor code, when it has one, into the page's box for
// it: beside the password, or alone on the step after it.
'use strict';

(function (LedgerKeeper, runtime) {
    const {isFillable, isUsable, scrollIntoSight} = LedgerKeeper.visibility;
    const {findLoginForms, findUserNameStep, userNameFieldFor} = LedgerKeeper.loginForm;
    const {fillLoginForm, fillNewPasswordField, fillOneTimeCode, fillUserName, watchTyping} = LedgerKeeper.formFiller;
    const {deepQueryAll, openShadowRoots} = LedgerKeeper.shadowRoots;
    const {findOneTimeCodeField} = LedgerKeeper.oneTimeCode;
    const {newPasswordFields, watchSubmissions} = LedgerKeeper.loginCapture;

    if (window !== window.top || window.origin === 'null') {
        return;
    }

    // The top document and every frame below it whose origin is the top's.
    function sameOriginDocuments() {
        const documents = [];
        const visit = view => {
            documents.push(view.document);
            for (const frame of deepQueryAll(view.document, 'iframe, frame')) {
                let child = null;
                try {
                    child = frame.contentWindow && frame.contentWindow.origin === window.origin ? frame.contentWindow
                                                                                               : null;
                } catch (crossOrigin) {
                    child = null;
                }
                if (child && child.document) {
                    visit(child);
                }
            }
        };
        visit(window);
        return documents;
    }

    const kNoForm = 'This page shows no login form.';
    const kHiddenForm = 'The login form on this page is hidden: nothing was filled';
    // Unseen forms scrolled to, one after another, before a fill gives up.
    const kMostFormsToScrollTo = 5;

    function allLoginForms(accepts = isFillable) {
        return sameOriginDocuments().flatMap(document => findLoginForms(document, accepts));
    }

    function oneTimeCodeField(accepts = isFillable) {
        for (const document of sameOriginDocuments()) {
            const field = findOneTimeCodeField(document, accepts);
            if (field) {
                return field;
            }
        }
        return null;
    }

    // The user-name field of a login's first step, when the page shows one
    // and has no password field.
    function userNameStepField() {
        for (const document of sameOriginDocuments()) {
            const field = findUserNameStep(document, isFillable);
            if (field) {
                return field;
            }
        }
        return null;
    }

    // The first of these fields that shows once scrolled to the middle of the
    // window: a form below the fold is one a person can scroll to anyway.
    function firstShownAfterScroll(fields) {
        for (const field of fields.slice(0, kMostFormsToScrollTo)) {
            if (scrollIntoSight(field) && isFillable(field)) {
                return field;
            }
        }
        return null;
    }

    // What a fill would fill now: the first login form a person sees, the
    // box for a one-time code and, on a page with neither, the user-name field
    // of a login's first step, each null when there is none; `unseen` when the
    // page has a form or code box that cannot be seen. Only a fill the person
    // asked for (a click or the shortcut) may scroll.
    function fillTargets(mayScroll) {
        let form = allLoginForms()[0] || null;
        let code = oneTimeCodeField();
        const unseenForms = form ? [] : allLoginForms(isUsable);
        const unseenCode = code ? null : oneTimeCodeField(isUsable);
        if (mayScroll && !form && unseenForms.length > 0) {
            const password = firstShownAfterScroll(unseenForms.map(unseen => unseen.password));
            form = password ? {password, user: userNameFieldFor(password, isFillable)} : null;
        }
        // Scrolling to a code box would take a form already in view out of it.
        if (mayScroll && !form && !code && unseenCode) {
            code = firstShownAfterScroll([unseenCode]);
        }
        const user = form || code ? null : userNameStepField();
        return {form, code, user, unseen: (!form && unseenForms.length > 0) || (!code && Boolean(unseenCode))};
    }

    // Which step of a login the targets are, as the background hands out only
    // what that step needs.
    function stepOf(targets) {
        return targets.form ? 'login' : targets.code ? 'code' : targets.user ? 'user' : null;
    }

    function fill(credentials, mayScroll = false) {
        const {form, code, user, unseen} = fillTargets(mayScroll);
        const codeField = credentials.totp ? code : null;
        const userField = credentials.user ? user : null;
        if (!form && !codeField && !userField) {
            return {filled: false, reason: unseen ? kHiddenForm : kNoForm};
        }
        const outcome = form ? fillLoginForm(form, credentials, isFillable) : {user: false, password: false};
        if (userField) {
            outcome.user = fillUserName(userField, credentials.user, isFillable);
        }
        outcome.code = codeField ? fillOneTimeCode(codeField, credentials.totp, isFillable) : false;
        const filled = outcome.password || outcome.user || outcome.code;
        // The page hid the form between the look and the fill.
        const hiddenMeanwhile = !filled && form && !isFillable(form.password);
        return hiddenMeanwhile ? {filled, ...outcome, reason: kHiddenForm} : {filled, ...outcome};
    }

    // The one fill without a click: asked at most once per page load for each
    // step of a login (its user name alone, its password, its code), when the
    // step first shows, whether it appears at load or later (a page that swaps
    // one step for the next without loading). The page is watched for the
    // next step only while the background keeps the rest of a Login's fill.
    const stepsAsked = new Set();
    let watching = true;
    const watchedRoots = new WeakSet();
    let observer = null;
    let rescanQueued = false;

    function stopWatching() {
        watching = false;
        observer.disconnect();
    }

    function askForLaunchedAccount(step) {
        stepsAsked.add(step);
        runtime.sendMessage({kind: 'launched', step}).then(
            answer => {
                if (answer && answer.fill) {
                    const outcome = fill(answer.fill);
                    runtime.sendMessage({kind: 'launch-filled', password: Boolean(outcome.password),
                                         code: Boolean(outcome.code)})
                        .catch(() => {});
                }
                if (!answer || !answer.more) {
                    stopWatching();
                }
            },
            stopWatching);
    }

    // A login sent from the page: the background decides whether to offer to
    // keep it. The click on the button, the Enter in the field and the submit
    // they cause all come in one task: the login is told once, and not kept
    // here beyond that task.
    let lastReported = '';
    function reportLogin(login) {
        const told = JSON.stringify(login);
        if (told === lastReported) {
            return;
        }
        lastReported = told;
        setTimeout(() => {
            lastReported = '';
        }, 0);
        runtime.sendMessage({kind: 'login-submitted', user: login.user, password: login.password}).catch(() => {});
    }

    // The generated password, into the fields of the sign-up form a person sees.
    function fillNewPassword(password) {
        const fields = sameOriginDocuments().map(document => newPasswordFields(document, isFillable))
            .find(found => found.length > 0) || [];
        const filled = fields.filter(field => fillNewPasswordField(field, password, isFillable));
        return filled.length > 0 ? {filled: filled.length}
                                 : {filled: 0, reason: 'This page shows no form that asks for a new password.'};
    }

    function hasSignUpForm() {
        return sameOriginDocuments().some(document => newPasswordFields(document, isFillable).length > 0);
    }

    const kWatchedAttributes = ['type', 'style', 'class', 'hidden', 'disabled', 'readonly'];

    // A shadow root's changes do not reach an observer of its document: each
    // open one is watched by itself.
    function watchShadowRoot(root) {
        if (!watchedRoots.has(root)) {
            watchedRoots.add(root);
            watchSubmissions(root, isFillable, reportLogin);
            observer.observe(root, {childList: true, subtree: true, attributes: true,
                                    attributeFilter: kWatchedAttributes});
        }
    }

    function watch(document) {
        openShadowRoots(document).forEach(watchShadowRoot);
        if (watchedRoots.has(document)) {
            return;
        }
        watchedRoots.add(document);
        watchTyping(document);
        watchSubmissions(document, isFillable, reportLogin);
        observer.observe(document,
                         {childList: true, subtree: true, attributes: true, attributeFilter: kWatchedAttributes});
        // A frame's document changes when it loads; load does not bubble, so it
        // is caught on the way down. A form that fades or slides in becomes
        // visible only when its transition ends, after the change that began it.
        for (const settled of ['load', 'transitionend', 'animationend']) {
            document.addEventListener(settled, queueScan, true);
        }
    }

    function scan() {
        rescanQueued = false;
        if (!watching) {
            return;
        }
        sameOriginDocuments().forEach(watch);
        const step = stepOf(fillTargets(false));
        if (step && !stepsAsked.has(step)) {
            askForLaunchedAccount(step);
        }
    }

    function queueScan() {
        if (!rescanQueued && watching) {
            rescanQueued = true;
            setTimeout(scan, 0);
        }
    }

    function relay(request, reply, shape) {
        runtime.sendMessage(request).then(answer => reply(shape(answer || {})),
                                          error => reply({filled: false, reason: String(error && error.message)}));
        return true;
    }

    // Asked by the background after a click in the popup or the shortcut; the
    // answer to the question asked back is meant for this document alone.
    runtime.onMessage.addListener((message, sender, reply) => {
        if (sender.id !== runtime.id || sender.tab || !message) {
            return false;
        }
        switch (message.kind) {
        case 'list-now':
            return relay({kind: 'match'}, reply, answer => ({...answer, signUp: hasSignUpForm()}));
        case 'fill-new-password':
            reply(typeof message.password === 'string' && message.password
                ? fillNewPassword(message.password) : {filled: 0, reason: 'No password was given.'});
            return false;
        case 'ask-launch-again': {
            // The store was locked when this page asked whether a Login
            // opened it; it has been unlocked since.
            const step = stepOf(fillTargets(false));
            if (step) {
                askForLaunchedAccount(step);
            }
            return false;
        }
        case 'fill-now': {
            // The host is asked for the account only when a form can be seen.
            const targets = fillTargets(true);
            const step = stepOf(targets);
            if (!step) {
                reply({filled: false, reason: targets.unseen ? kHiddenForm : kNoForm});
                return false;
            }
            return relay({kind: 'fill', key: message.key || '', step}, reply,
                         answer => (answer.fill ? fill(answer.fill, true) : {filled: false, ...answer}));
        }
        default:
            return false;
        }
    });

    observer = new MutationObserver(queueScan);
    scan();
})(globalThis.LedgerKeeper, (globalThis.browser || globalThis.chrome).runtime);
