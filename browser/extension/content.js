// The page side: runs in the top frame only, looks for login forms there and
// in frames of the same origin (a frame of another origin is never read or
// filled: its document is out of reach by design), asks once per page load
// whether LedgerKeeper's Login has just sent the user here, and fills when the
// popup or the keyboard shortcut asks. A fill puts the account's two-factor
// code, when it has one, into the page's box for it: beside the password, or
// alone on the step after it.
'use strict';

(function (LedgerKeeper, runtime) {
    const {isFillable, isUsable, scrollIntoSight} = LedgerKeeper.visibility;
    const {findLoginForms, userNameFieldFor} = LedgerKeeper.loginForm;
    const {fillLoginForm, fillOneTimeCode, watchTyping} = LedgerKeeper.formFiller;
    const {findOneTimeCodeField} = LedgerKeeper.oneTimeCode;

    if (window !== window.top || window.origin === 'null') {
        return;
    }

    // The top document and every frame below it whose origin is the top's.
    function sameOriginDocuments() {
        const documents = [];
        const visit = view => {
            documents.push(view.document);
            for (const frame of view.document.querySelectorAll('iframe, frame')) {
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

    // What a fill would fill now: the first login form a person sees and the
    // box for a one-time code, each null when there is none; `unseen` when the
    // page has one that cannot be seen. Only a fill the person asked for
    // (a click or the shortcut) may scroll.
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
        return {form, code, unseen: (!form && unseenForms.length > 0) || (!code && Boolean(unseenCode))};
    }

    function fill(credentials, mayScroll = false) {
        const {form, code, unseen} = fillTargets(mayScroll);
        const codeField = credentials.totp ? code : null;
        if (!form && !codeField) {
            return {filled: false, reason: unseen ? kHiddenForm : kNoForm};
        }
        const outcome = form ? fillLoginForm(form, credentials, isFillable) : {user: false, password: false};
        outcome.code = codeField ? fillOneTimeCode(codeField, credentials.totp, isFillable) : false;
        const filled = outcome.password || outcome.user || outcome.code;
        // The page hid the form between the look and the fill.
        const hiddenMeanwhile = !filled && form && !isFillable(form.password);
        return hiddenMeanwhile ? {filled, ...outcome, reason: kHiddenForm} : {filled, ...outcome};
    }

    // The one fill without a click: asked at most once per page load, when
    // the first login form shows, whether it appears at load or later.
    let launchAsked = false;
    const watchedDocuments = new WeakSet();
    let observer = null;
    let rescanQueued = false;

    function askForLaunchedAccount() {
        launchAsked = true;
        if (observer) {
            observer.disconnect();
        }
        runtime.sendMessage({kind: 'launched'}).then(
            answer => {
                if (answer && answer.fill) {
                    fill(answer.fill);
                }
            },
            () => {});
    }

    function watch(document) {
        if (watchedDocuments.has(document)) {
            return;
        }
        watchedDocuments.add(document);
        watchTyping(document);
        observer.observe(document, {
            childList: true,
            subtree: true,
            attributes: true,
            attributeFilter: ['type', 'style', 'class', 'hidden', 'disabled', 'readonly']
        });
        // A frame's document changes when it loads; load does not bubble, so it
        // is caught on the way down. A form that fades or slides in becomes
        // visible only when its transition ends, after the change that began it.
        for (const settled of ['load', 'transitionend', 'animationend']) {
            document.addEventListener(settled, queueScan, true);
        }
    }

    function scan() {
        rescanQueued = false;
        if (launchAsked) {
            return;
        }
        const documents = sameOriginDocuments();
        documents.forEach(watch);
        if (documents.some(document => findLoginForms(document, isFillable).length > 0)) {
            askForLaunchedAccount();
        }
    }

    function queueScan() {
        if (!rescanQueued && !launchAsked) {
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
            return relay({kind: 'match'}, reply, answer => answer);
        case 'fill-now': {
            // The host is asked for the account only when a form can be seen.
            const {form, code, unseen} = fillTargets(true);
            if (!form && !code) {
                reply({filled: false, reason: unseen ? kHiddenForm : kNoForm});
                return false;
            }
            return relay({kind: 'fill', key: message.key || ''}, reply,
                         answer => (answer.fill ? fill(answer.fill, true) : {filled: false, ...answer}));
        }
        default:
            return false;
        }
    });

    observer = new MutationObserver(queueScan);
    scan();
})(globalThis.LedgerKeeper, (globalThis.browser || globalThis.chrome).runtime);
