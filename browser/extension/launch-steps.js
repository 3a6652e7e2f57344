// What is left of a Login's fill for the later steps of a login asked in
// several (the user name on one page, the password on the next, then the
// code). The host hands a launch out once; the background keeps what the
// later steps need here, in memory only, for the one tab the launch was filled
// in, until those steps are filled, the tab goes to another site or closes, or
// the launch's time is up. Which pages of the tab may have it is for the host
// to say (the account's origin rule): `key` names the account to ask about.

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

    // Keeps a launch's fill for the tab until `startedAt` (when the tab began
    // the navigation Login sent it on) plus the launch's lifetime.
    keep(tabId, fill, startedAt) {
        this.byTab.set(tabId, {
            key: String(fill.key || ''),
            user: fill.user || '',
            password: fill.password || '',
            totp: fill.totp || '',
            until: startedAt + kLaunchLifetimeMs,
        });
    }

    // The account whose fill the tab still has, or null once there is none
    // (its time up, or every step filled).
    keyOf(tabId, now) {
        const kept = this.byTab.get(tabId);
        if (kept && now >= kept.until) {
            this.forget(tabId);
            return null;
        }
        return kept ? kept.key : null;
    }

    // What the tab's page may have for the step it shows, or null.
    take(tabId, step, now) {
        return this.keyOf(tabId, now) === null ? null : partsFor(step, this.byTab.get(tabId));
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
        return this.keyOf(tabId, now) !== null;
    }

    forget(tabId) {
        this.byTab.delete(tabId);
    }
}
