// The toolbar popup: the accounts LedgerKeeper keeps for the current tab's
// site, most used first, each by its name and user name (a password is never
// shown here); a click fills that account into the page. Above them, the offer
// to keep a login the page sent, if the tab has one; below them, on a page
// with a sign-up form, a button that has LedgerKeeper generate its password.

import {accountLabel} from './account-entry.js';
import {askForSiteAccess, hasSiteAccess, kNoAccessNotice} from './site-access.js';

const api = globalThis.browser || globalThis.chrome;

function element(id) {
    return document.getElementById(id);
}

function showNotice(notice) {
    const shown = Boolean(notice && notice.title);
    element('notice').hidden = !shown;
    element('notice-title').textContent = shown ? notice.title : '';
    element('notice-detail').textContent = shown ? notice.detail : '';
    element('show-window').hidden = !(shown && notice.action === 'show-window');
    element('allow-sites').hidden = !(shown && notice.action === 'allow-sites');
}

function showOutcome(text) {
    element('outcome').textContent = text || '';
}

async function currentTabId() {
    const [tab] = await api.tabs.query({active: true, currentWindow: true});
    return tab ? tab.id : undefined;
}

function accountButton(account, onChoose) {
    const label = accountLabel(account);
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.key = account.key;
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = label.name;
    if (label.mark) {
        button.classList.add('not-protected');
        button.title = label.hint;
        const mark = document.createElement('span');
        mark.className = 'mark';
        mark.textContent = ` ${label.mark}`;
        name.append(mark);
    }
    const user = document.createElement('span');
    user.className = 'user';
    user.textContent = label.user;
    button.append(name, user);
    button.addEventListener('click', () => onChoose(account));
    const item = document.createElement('li');
    item.append(button);
    return item;
}

async function fillChosen(tabId, account) {
    showOutcome('Filling…');
    const result = await api.runtime.sendMessage({kind: 'fill-chosen', tabId, key: account.key});
    if (result && result.filled) {
        window.close();
        return;
    }
    if (result && result.notice) {
        showNotice(result.notice);
    }
    showOutcome((result && result.reason) || 'Nothing was filled.');
}

async function showWindow() {
    const result = await api.runtime.sendMessage({kind: 'show-window'});
    showOutcome(result && result.done ? 'LedgerKeeper’s window is up: unlock it there, then open this again.'
                                      : (result && result.reason) || 'LedgerKeeper’s window could not be brought up.');
}

function allowSites() {
    // Asked within the click: the browser shows its own question.
    askForSiteAccess(api.permissions).then(
        granted => showOutcome(granted ? 'Allowed: reload the page to fill it.' : 'Nothing was allowed.'),
        error => showOutcome(String(error && error.message)));
}

// The tab's offer to keep a login: its question and user name, and the three answers.
function showOffer(tabId, offer) {
    element('offer').hidden = !offer;
    if (!offer) {
        return;
    }
    element('offer-question').textContent = offer.question;
    element('offer-user').textContent = offer.user ? `User name: ${offer.user}` : 'No user name';
    element('offer-detail').textContent = offer.detail || '';
    element('offer-accept').textContent = offer.action === 'update' ? 'Update' : 'Save';
    const answer = async choice => {
        element('offer').hidden = true;
        const result = await api.runtime.sendMessage({kind: 'offer-answer', tabId, choice});
        // An offer that waits for the unlock stays, to be answered again.
        element('offer').hidden = !(result && result.keep);
        showOutcome(result && (result.text || result.reason));
    };
    element('offer-accept').onclick = () => answer('accept');
    element('offer-later').onclick = () => answer('later');
    element('offer-never').onclick = () => answer('never');
}

async function generate(tabId) {
    showOutcome('Generating…');
    const result = await api.runtime.sendMessage({kind: 'generate', tabId});
    showOutcome(result && result.filled > 0 ? 'A new password was filled in: send the form to keep it.'
                                            : (result && result.reason) || 'Nothing was filled.');
}

async function start() {
    element('show-window').addEventListener('click', showWindow);
    element('allow-sites').addEventListener('click', allowSites);
    if (!(await hasSiteAccess(api.permissions))) {
        showNotice(kNoAccessNotice);
        document.body.dataset.state = kNoAccessNotice.state;
        return;
    }
    const tabId = await currentTabId();
    if (tabId === undefined) {
        showNotice({title: 'No page to fill', detail: ''});
        return;
    }
    const [offered, listing] = await Promise.all([api.runtime.sendMessage({kind: 'offer', tabId}),
                                                  api.runtime.sendMessage({kind: 'list', tabId})]);
    showOffer(tabId, offered && offered.offer);
    element('generate').hidden = !listing.signUp;
    element('generate').onclick = () => generate(tabId);
    showNotice(listing.notice && listing.notice.state !== 'ready' ? listing.notice : null);
    const list = element('accounts');
    list.replaceChildren(...(listing.accounts || []).map(account => accountButton(account, chosen => fillChosen(tabId, chosen))));
    document.body.dataset.state = listing.notice ? listing.notice.state : 'error';
    // How long the popup took to show its list, for anyone who profiles it.
    performance.mark('ledgerkeeper-listed');
}

start().catch(error => showNotice({title: 'LedgerKeeper could not be asked', detail: String(error && error.message)}));
