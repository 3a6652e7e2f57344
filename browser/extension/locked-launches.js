// The tabs a Login opened while LedgerKeeper was locked. The host hands a
// launch out only once the window can fill it, so the launch waits; the tab's
// page asks again once the store is unlocked, as long as the launch's time
// lasts and the tab stays on the page it was opened at. Nothing secret is kept
// here: only which tabs wait, and until when.

// How often the background looks whether the store has been unlocked.
export const kUnlockPollMs = 1000;

// What the toolbar button shows on a tab that waits.
export const kWaitingBadge = '…';
export const kWaitingTitle = 'LedgerKeeper waits for its window to be unlocked to fill this page';

export class LockedLaunches {
    constructor() {
        this.untilByTab = new Map();
    }

    // The tab's page was opened by a Login and found the store locked; its
    // launch lasts until `until`.
    wait(tabId, until) {
        this.untilByTab.set(tabId, until);
    }

    // Whether the tab still waits at `now`.
    isWaiting(tabId, now) {
        const until = this.untilByTab.get(tabId);
        return until !== undefined && now < until;
    }

    // The tabs whose launch's time is up at `now`, no longer waiting.
    expire(now) {
        const expired = [...this.untilByTab].filter(([, until]) => now >= until).map(([tabId]) => tabId);
        expired.forEach(tabId => this.untilByTab.delete(tabId));
        return expired;
    }

    // Every waiting tab, let go: the store is unlocked and their pages may ask again.
    takeAll() {
        const tabs = [...this.untilByTab.keys()];
        this.untilByTab.clear();
        return tabs;
    }

    // Whether the tab waited; it waits no more (it went to another page or closed).
    forget(tabId) {
        return this.untilByTab.delete(tabId);
    }

    get size() {
        return this.untilByTab.size;
    }
}
