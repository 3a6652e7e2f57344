// Where each tab's current page began: the address at which the tab started
// the navigation that led to it, through the site's redirects. A Login's fill
// goes only to the page of the tab that started at the very address Login
// opened; any other tab of the site, or a page that reloads itself, began
// elsewhere.
//
// The browser reports each top-frame navigation as it begins (with the
// address asked for) and as it commits (with the address reached, and
// whether a server or the previous page redirected it there).

export class NavigationStarts {
    constructor() {
        this.byTab = new Map();
    }

    // A top-frame navigation of the tab begins at `url`, at time `at`.
    begin(tabId, url, at = Date.now()) {
        const tab = this.tabOf(tabId);
        tab.begun.push({url, at});
    }

    // A top-frame navigation of the tab commits at `url`. A redirect by the
    // previous page (a script that changes the location, a meta refresh)
    // goes on from where that page began. Otherwise the navigation began at
    // its own address, or, when a server redirected it, at the one address
    // begun since the last commit: when several were begun, which one was
    // redirected cannot be told, and the page has no start.
    commit(tabId, url, qualifiers = []) {
        const tab = this.tabOf(tabId);
        const begun = tab.begun;
        tab.begun = [];
        if (qualifiers.includes('client_redirect') && tab.start) {
            return;
        }
        if (qualifiers.includes('server_redirect')) {
            tab.start = begun.length === 1 ? begun[0].url : null;
            tab.startedAt = begun.length === 1 ? begun[0].at : null;
        } else {
            const own = begun.find(navigation => navigation.url === url);
            tab.start = own || begun.length === 0 ? url : null;
            tab.startedAt = own ? own.at : null;
        }
    }

    // Where the tab's current page began, or null when that is not known.
    startOf(tabId) {
        return this.byTab.get(tabId)?.start ?? null;
    }

    // When the tab began the navigation to its current page's start, or null
    // when that is not known.
    startedAt(tabId) {
        return this.byTab.get(tabId)?.startedAt ?? null;
    }

    forget(tabId) {
        this.byTab.delete(tabId);
    }

    tabOf(tabId) {
        if (!this.byTab.has(tabId)) {
            this.byTab.set(tabId, {begun: [], start: null, startedAt: null});
        }
        return this.byTab.get(tabId);
    }
}
