// What a person asked for in a tab. A page's own scripts cannot message the
// background, and even a page that broke into the content script gets no
// password and no account list unless a click in the popup or the keyboard
// shortcut asked for exactly that in that tab a moment before.

// Long enough for the content script to find the form and ask, short enough
// that a request cannot be kept for later.
export const kRequestLifetimeMs = 10000;

export const Purpose = Object.freeze({
    list: 'list',
    best: 'best',
    fill: key => `fill:${key}`,
});

export class UserRequests {
    constructor(now = () => Date.now()) {
        this.now = now;
        this.byTab = new Map();
    }

    grant(tabId, purpose) {
        this.byTab.set(tabId, {purpose, until: this.now() + kRequestLifetimeMs});
    }

    // Uses up the tab's request if it is fresh and for this purpose.
    take(tabId, purpose) {
        const request = this.byTab.get(tabId);
        this.byTab.delete(tabId);
        return Boolean(request) && request.purpose === purpose && this.now() <= request.until;
    }
}
