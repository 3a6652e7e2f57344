// The offers to keep a login that a page sent: one per tab, held in the
// background's memory only (never in storage, never logged), since each
// carries the password the user typed. An offer lasts a minute at most: it is
// dropped when the user answers it, when its tab closes, or when the minute is
// up, whichever comes first. The clock is given, so that a test can move it.

export const kOfferLifetimeMs = 60 * 1000;

// How often the background looks for offers whose minute is up.
export const kOfferWatchMs = 5 * 1000;

// What the toolbar button shows on a tab with an offer.
export const kOfferBadge = '+';

// The question, as the button's title and the popup say it: a new login is
// offered for the page's host name, a changed password for the account's name.
// While a protected store is locked nobody can tell which of the two it is:
// it is offered as a login to save until the store is unlocked.
export function offerQuestion(offer) {
    return offer.action === 'update' ? `Update the password of ${offer.name}?` : `Save login for ${offer.site}?`;
}

// What the popup says of an offer made while LedgerKeeper was locked.
export const kUnlockFirst = 'LedgerKeeper is locked: unlock its window first, then press Save.';

export class LoginOffers {
    constructor(clock = () => Date.now()) {
        this.clock = clock;
        this.byTab = new Map();
    }

    // Keeps the offer for the tab, in place of any it had: {action: 'save',
    // 'update' or 'locked', url, site, name, key, user, password}.
    keep(tabId, offer) {
        this.byTab.set(tabId, {offer, until: this.clock() + kOfferLifetimeMs});
    }

    // The tab's offer while it lasts, else null.
    offerOf(tabId) {
        const held = this.byTab.get(tabId);
        if (!held) {
            return null;
        }
        if (this.clock() >= held.until) {
            this.byTab.delete(tabId);
            return null;
        }
        return held.offer;
    }

    // Puts a newer form of the tab's offer in its place, within the same minute.
    revise(tabId, offer) {
        const held = this.byTab.get(tabId);
        if (held) {
            held.offer = offer;
        }
    }

    // The tab's offer, taken away: the user answered it.
    take(tabId) {
        const offer = this.offerOf(tabId);
        this.byTab.delete(tabId);
        return offer;
    }

    // Whether the tab had an offer; it has none now (the tab closed).
    drop(tabId) {
        return this.byTab.delete(tabId);
    }

    get size() {
        return this.byTab.size;
    }

    // The tabs whose offer's minute is up, their offers dropped.
    expire() {
        const now = this.clock();
        const expired = [...this.byTab].filter(([, held]) => now >= held.until).map(([tabId]) => tabId);
        expired.forEach(tabId => this.byTab.delete(tabId));
        return expired;
    }
}
