// What is left of a Login's fill for the later steps of a login asked in
// several (the user name on one page, the password on the next, then the
// code). The host hands a launch out once; the background keeps what the
// later steps need here, in memory only, for the one tab the launch was filled
// in and the one origin (scheme, host and port) of the page the host gave it
// for, until those steps are filled, the tab goes to another origin or closes,
// or the launch's time is up. The origin, not the wider rule by which an
// account admits its subdomains: the host gave the fill for one page, and
// what it gave does not spread to other hosts of the site without asking it.

// How long a Login's launch lasts, as the host counts it: the later steps end
// with it.
export const kLaunchLifetimeMs = 30000;

// The parts of a fill each step of a login needs: a page gets no more than
// the step it shows.
export function partsFor(step, fill) {
    switch (step) {
    case 'user':
        return {user: fill.user || '', password: '', totp: ''};
    case 'code':
        return {user: '', password: '', totp: fill.totp || ''};
    default:
        return {user: fill.user || '', password: fill.password || '', totp: fill.totp || ''};
    }
}

// Whether a later step may still need something once a step is filled: the
// password after the user name, the code after the password.
export function laterStepsNeed(step, fill) {
    return step === 'user' || (step === 'login' && Boolean(fill.totp));
}

export class LaunchSteps {
    constructor() {
        this.byTab = new Map();
    }

    // Keeps a launch's fill for the tab's pages of `origin` until `startedAt`
    // (when the tab began the navigation Login sent it on) plus the launch's
    // lifetime.
    keep(tabId, fill, origin, startedAt) {
        this.byTab.set(tabId, {
            origin,
            user: fill.user || '',
            password: fill.password || '',
            totp: fill.totp || '',
            until: startedAt + kLaunchLifetimeMs,
        });
    }

    // The origin whose pages the tab still has a fill for, or null once there
    // is none (its time up, or every step filled).
    originOf(tabId, now) {
        const kept = this.byTab.get(tabId);
        if (kept && now >= kept.until) {
            this.forget(tabId);
            return null;
        }
        return kept ? kept.origin : null;
    }

    // What the tab's page of `origin` may have for the step it shows, or null.
    take(tabId, origin, step, now) {
        return this.originOf(tabId, now) === origin ? partsFor(step, this.byTab.get(tabId)) : null;
    }

    // The page filled these; what no later step needs is let go at once.
    filled(tabId, {password, code}) {
        const kept = this.byTab.get(tabId);
        if (!kept) {
            return;
        }
        if (password) {
            kept.user = '';
            kept.password = '';
        }
        if (code) {
            kept.totp = '';
        }
        if (!kept.password && !kept.totp) {
            this.forget(tabId);
        }
    }

    // Whether the tab still has something to fill.
    has(tabId, now) {
        return this.originOf(tabId, now) !== null;
    }

    forget(tabId) {
        this.byTab.delete(tabId);
    }
}
