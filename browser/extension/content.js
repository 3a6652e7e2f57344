// The page side: runs in the top frame only, looks for login forms there and
// in frames of the same origin (a frame of another origin is never read or
// filled: its document is out of reach by design), asks once per page load
// whether LedgerKeeper's Login has just sent the user here, and fills when the
// popup or the keyboard shortcut asks. A fill puts the account's two-factor
// code, when it has one, into the page's box for it: beside the password, or
// alone on the step after it.
'use strict';

(function (LedgerKeeper, runtime) {
    const {isFillable} = LedgerKeeper.visibility;
    const {findLoginForms} = LedgerKeeper.loginForm;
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

    function allLoginForms() {
        return sameOriginDocuments().flatMap(document => findLoginForms(document, isFillable));
    }

    function oneTimeCodeField() {
        for (const document of sameOriginDocuments()) {
            const field = findOneTimeCodeField(document, isFillable);
            if (field) {
                return field;
            }
        }
        return null;
    }

    function fill(credentials) {
        const form = allLoginForms()[0];
        const codeField = credentials.totp ? oneTimeCodeField() : null;
        if (!form && !codeField) {
            return {filled: false, reason: 'This page shows no login form.'};
        }
        const outcome = form ? fillLoginForm(form, credentials, isFillable) : {user: false, password: false};
        outcome.code = codeField ? fillOneTimeCode(codeField, credentials.totp, isFillable) : false;
        return {filled: outcome.password || outcome.user || outcome.code, ...outcome};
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
        case 'fill-now':
            if (allLoginForms().length === 0 && !oneTimeCodeField()) {
                reply({filled: false, reason: 'This page shows no login form.'});
                return false;
            }
            return relay({kind: 'fill', key: message.key || ''}, reply,
                         answer => (answer.fill ? fill(answer.fill) : {filled: false, ...answer}));
        default:
            return false;
        }
    });

    observer = new MutationObserver(queueScan);
    scan();
})(globalThis.LedgerKeeper, (globalThis.browser || globalThis.chrome).runtime);
