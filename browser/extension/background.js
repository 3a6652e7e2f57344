// The extension's background: the only part that talks to LedgerKeeper's
// host. Pages are named to the host by the address the browser reports for the
// frame that asks, never by anything the page says, and the host decides
// which account, if any, that address may have.

import {listedAccount} from './account-entry.js';
import {HostConnection} from './host-connection.js';
import {describeAnswer, describeFailure, describeNoAccounts, describeWaitingLaunch} from './host-state.js';
import {kLaunchLifetimeMs, LaunchSteps, laterStepsNeed, partsFor} from './launch-steps.js';
import {kUnlockPollMs, kWaitingBadge, kWaitingTitle, LockedLaunches} from './locked-launches.js';
import {kOfferBadge, kOfferWatchMs, kUnlockFirst, LoginOffers, offerQuestion} from './login-offers.js';
import {NeverSites} from './never-sites.js';
import {NavigationStarts} from './navigation-start.js';
import {showSiteAccess} from './site-access.js';
import {Purpose, UserRequests} from './user-request.js';

const api = globalThis.browser || globalThis.chrome;
const host = new HostConnection(api.runtime);
const userRequests = new UserRequests();
const navigationStarts = new NavigationStarts();
const launchSteps = new LaunchSteps();
const lockedLaunches = new LockedLaunches();
const loginOffers = new LoginOffers();
const neverSites = new NeverSites(api.storage.local);
const kSteps = new Set(['user', 'login', 'code']);

function isWebAddress(url) {
    return typeof url === 'string' && /^https?:\/\//i.test(url);
}

function fromOurContentScript(sender) {
    return sender.id === api.runtime.id && sender.tab && sender.frameId === 0 && isWebAddress(sender.url);
}

function fromOurPopup(sender) {
    return sender.id === api.runtime.id && !sender.tab && String(sender.url).startsWith(api.runtime.getURL(''));
}

function givenFill(answer) {
    return answer && answer.state === 'ready' && answer.fill ? answer.fill : null;
}

// A fill answer for the content script: the credentials only when the host
// gave them for the frame's own address, and of them only what the step the
// page shows needs.
function fillFrom(answer, step) {
    const fill = givenFill(answer);
    return fill ? {fill: partsFor(step, fill)} : {fill: null, ...noticeOf(answer)};
}

function noticeOf(answer) {
    if (answer && answer.state === 'ready') {
        return {reason: answer.reason || 'LedgerKeeper has no account for this page.'};
    }
    const notice = describeAnswer(answer);
    return {reason: `${notice.title}. ${notice.detail}`, notice};
}

async function listFor(url) {
    const answer = await host.request({type: 'match', url});
    const notice = describeAnswer(answer);
    if (notice.state !== 'ready') {
        return {accounts: [], notice};
    }
    const accounts = Array.isArray(answer.accounts) ? answer.accounts : [];
    return {accounts: accounts.map(listedAccount),
            notice: accounts.length ? notice : describeNoAccounts()};
}

const kNotAsked = {fill: null, accounts: [], reason: 'Nothing was asked for on this page.'};

function originOf(url) {
    try {
        return new URL(url).origin;
    } catch (notAnAddress) {
        return null;
    }
}

// The rest of a Login's fill that this tab still has, for the step its page
// shows: only on the origin it was given for. The page then says what it
// filled, and what no later step needs is let go.
function launchedStep(tabId, url, step) {
    const fill = launchSteps.take(tabId, originOf(url), step, Date.now());
    if (!fill) {
        launchSteps.forget(tabId);
        return {fill: null, reason: 'LedgerKeeper has no account for this page.'};
    }
    return {fill, more: laterStepsNeed(step, fill)};
}

// The one fill without a click. The host hands a launch out once; for a login
// asked in steps, what the later ones need stays here for this tab, until the
// time of the launch is up.
async function launchedFill(tabId, url, step) {
    if (launchSteps.has(tabId, Date.now())) {
        return launchedStep(tabId, url, step);
    }
    // A box for a code alone comes after a password: no page Login opens
    // starts there, and one must not use up a launch it cannot fill.
    if (step === 'code') {
        return {fill: null, reason: 'Nothing was asked for on this page.'};
    }
    // The host fills only the tab that started at the address a Login
    // opened: a tab whose start is not known is asked about without one.
    const start = navigationStarts.startOf(tabId);
    const answer = await host.request(start ? {type: 'launched', url, start} : {type: 'launched', url});
    waitIfLocked(tabId, answer);
    const fill = givenFill(answer);
    const startedAt = navigationStarts.startedAt(tabId);
    if (!fill || startedAt === null || !originOf(url)) {
        return fillFrom(answer, step);
    }
    // The host has just decided this page may have the fill: this step gets
    // its part even if the time for later steps is up already.
    launchSteps.keep(tabId, fill, originOf(url), startedAt);
    return {fill: partsFor(step, fill), more: laterStepsNeed(step, fill)};
}

// The toolbar button of a tab says what the tab waits for: an offer to keep a
// login first, else a Login that waits for the unlock; else it is as it was.
function showButton(tabId) {
    const offer = loginOffers.offerOf(tabId);
    const waiting = lockedLaunches.isWaiting(tabId, Date.now());
    const badge = offer ? kOfferBadge : waiting ? kWaitingBadge : '';
    const title = offer ? offerQuestion(offer) : waiting ? kWaitingTitle : api.runtime.getManifest().action.default_title;
    Promise.all([api.action.setBadgeText({tabId, text: badge}), api.action.setTitle({tabId, title})])
        .catch(() => {}); // the tab closed meanwhile
}

// A page that a Login opened found the store locked: the host kept its launch
// and said how long it lasts. Until then the tab waits for the unlock.
function waitIfLocked(tabId, answer) {
    const left = answer && answer.state === 'locked' ? Number(answer.launchWaitsMs) : 0;
    if (!(left > 0)) {
        return;
    }
    lockedLaunches.wait(tabId, Date.now() + Math.min(left, kLaunchLifetimeMs));
    showButton(tabId);
    unlockPoll.start();
}

// Looks once a second whether the store has been unlocked while tabs wait;
// then each waiting page is told to ask for its launch again. The question
// goes through the page's own content script, so the fill is decided as on
// any load: by the host, for the address the browser reports for that page.
const unlockPoll = {
    timer: null,
    looking: false,

    start() {
        this.timer = this.timer ?? setInterval(() => this.look(), kUnlockPollMs);
    },

    async look() {
        if (this.looking) {
            return; // the last question is still out
        }
        this.looking = true;
        try {
            lockedLaunches.expire(Date.now()).forEach(showButton);
            if (lockedLaunches.size === 0) {
                clearInterval(this.timer);
                this.timer = null;
                return;
            }
            const answer = await host.request({type: 'status'}).catch(() => null);
            if (answer && answer.state === 'ready') {
                for (const tabId of lockedLaunches.takeAll()) {
                    showButton(tabId);
                    api.tabs.sendMessage(tabId, {kind: 'ask-launch-again'}, {frameId: 0}).catch(() => {});
                }
            }
        } finally {
            this.looking = false;
        }
    },
};

// A login the page sent: LedgerKeeper is asked whether it is new or changed,
// and the offer to keep it waits on the tab's button. Nothing is saved here.
async function offerToKeep(tabId, url, message) {
    const user = typeof message.user === 'string' ? message.user : '';
    const password = typeof message.password === 'string' ? message.password : '';
    const origin = originOf(url);
    if (!password || !origin || await neverSites.has(origin)) {
        return {};
    }
    const offer = offerFrom(await host.request({type: 'login-offer', url, user, password}),
                            {url, site: new URL(url).hostname, user, password});
    if (!offer) {
        return {};
    }
    loginOffers.keep(tabId, offer);
    showButton(tabId);
    offerWatch.start();
    return {};
}

// While offers wait, looks every few seconds for those whose minute is up and
// clears their buttons. The browser ends a background worker that has had
// nothing to do for half a minute, and the offers in its memory with it: the
// look asks the browser something each time, which keeps the worker for the
// offer's minute, and no longer.
const offerWatch = {
    timer: null,

    start() {
        this.timer = this.timer ?? setInterval(() => this.look(), kOfferWatchMs);
    },

    look() {
        loginOffers.expire().forEach(showButton);
        if (loginOffers.size === 0) {
            clearInterval(this.timer);
            this.timer = null;
            return;
        }
        api.runtime.getPlatformInfo().catch(() => {});
    },
};

// The offer that LedgerKeeper's answer to "login-offer" makes of a login, or
// null. A locked store cannot tell: the login waits for the unlock.
function offerFrom(answer, login) {
    if (answer && answer.state === 'locked') {
        return {...login, action: 'locked'};
    }
    if (!answer || answer.state !== 'ready' || (answer.offer !== 'save' && answer.offer !== 'update')) {
        return null;
    }
    return {...login, action: answer.offer, name: String(answer.name || ''), key: answer.key};
}

// An offer made while the store was locked, asked about again: what it is now
// the store can be read, or the same offer while it is still locked.
async function reviseLocked(offer) {
    const {url, user, password} = offer;
    return offerFrom(await host.request({type: 'login-offer', url, user, password}), offer);
}

// What the popup shows of the tab's offer: never its password.
function offerShown(tabId) {
    const offer = loginOffers.offerOf(tabId);
    if (!offer) {
        return {offer: null};
    }
    const shown = {action: offer.action, question: offerQuestion(offer), user: offer.user};
    return {offer: offer.action === 'locked' ? {...shown, detail: kUnlockFirst} : shown};
}

// The user's click on the offer; only "Save" or "Update" writes to the store.
async function answerOffer(tabId, choice) {
    const waiting = loginOffers.offerOf(tabId);
    if (waiting && choice === 'accept' && waiting.action === 'locked') {
        const revised = await reviseLocked(waiting);
        if (revised && revised.action === 'locked') {
            return {done: false, keep: true, text: kUnlockFirst};
        }
        if (!revised) {
            loginOffers.take(tabId);
            showButton(tabId);
            return {done: true, text: 'LedgerKeeper keeps this login already.'};
        }
        // Unlocked: what it is now goes ahead; a protected store's window
        // shows it before it writes anything.
        loginOffers.revise(tabId, revised);
    }
    const offer = loginOffers.take(tabId);
    showButton(tabId);
    if (!offer) {
        return {done: false, text: 'The offer has lapsed: send the form again to have it back.'};
    }
    if (choice === 'never') {
        await neverSites.add(originOf(offer.url));
        return {done: true, text: 'No login of this site will be offered again.'};
    }
    if (choice !== 'accept') {
        return {done: true, text: ''};
    }
    const {url, user, password} = offer;
    const answer = await host.request(offer.action === 'update'
        ? {type: 'update-password', url, key: offer.key, user, password}
        : {type: 'save-login', url, user, password});
    if (answer && answer.state === 'ready' && answer.saved === true) {
        return {done: true, text: `Saved in LedgerKeeper as ${answer.name}.`};
    }
    const notice = describeAnswer(answer);
    return {done: false, text: (answer && answer.reason) || `${notice.title}. ${notice.detail}`};
}

// A password the generator made, into the sign-up form the tab's page shows.
async function generatePassword(tabId) {
    const answer = await host.request({type: 'generate'});
    if (!answer || typeof answer.password !== 'string') {
        return {filled: 0, reason: 'LedgerKeeper made no password.'};
    }
    try {
        return await api.tabs.sendMessage(tabId, {kind: 'fill-new-password', password: answer.password}, {frameId: 0});
    } catch (unreachable) {
        return {filled: 0, reason: 'This page cannot be filled: reload it and try again.'};
    }
}

async function answerContentScript(message, sender) {
    const url = sender.url;
    const tabId = sender.tab.id;
    const key = typeof message.key === 'string' ? message.key : '';
    const step = kSteps.has(message.step) ? message.step : 'login';
    switch (message.kind) {
    case 'launched':
        return launchedFill(tabId, url, step);
    case 'login-submitted':
        return offerToKeep(tabId, url, message);
    case 'launch-filled':
        launchSteps.filled(tabId, {password: message.password === true, code: message.code === true});
        return {};
    case 'match':
        return userRequests.take(tabId, Purpose.list) ? listFor(url) : kNotAsked;
    case 'fill':
        if (!userRequests.take(tabId, key ? Purpose.fill(key) : Purpose.best)) {
            return kNotAsked;
        }
        return fillFrom(await host.request(key ? {type: 'fill', url, key} : {type: 'best', url}), step);
    default:
        return kNotAsked;
    }
}

// Asks the tab's top frame to act; the content script then asks back with its
// own address, and the request granted here lets exactly that answer through.
async function askTab(tabId, purpose, message) {
    userRequests.grant(tabId, purpose);
    try {
        return await api.tabs.sendMessage(tabId, message, {frameId: 0});
    } catch (unreachable) {
        userRequests.take(tabId, purpose);
        return null;
    }
}

// A tab without our content script: a page of the browser itself, or one
// opened before the extension was added. The host's own state comes first,
// since "not installed" matters more than the page.
async function unreachablePage() {
    const notice = describeAnswer(await host.request({type: 'status'}));
    if (notice.state !== 'ready') {
        return notice;
    }
    return {state: 'no-page', title: 'LedgerKeeper cannot fill this page',
            detail: 'Only web pages can be filled. A page opened before the extension was added needs a reload.',
            action: null};
}

async function listAccounts(tabId) {
    const listing = await askTab(tabId, Purpose.list, {kind: 'list-now'});
    return listing && listing.notice ? listing : {accounts: [], notice: await unreachablePage()};
}

async function fillOnRequest(tabId, key) {
    const outcome = await askTab(tabId, key ? Purpose.fill(key) : Purpose.best, {kind: 'fill-now', key: key || null});
    return outcome || {filled: false, reason: 'This page cannot be filled: reload it and try again.'};
}

async function answerPopup(message) {
    switch (message.kind) {
    case 'list': {
        const listing = await listAccounts(message.tabId);
        const waiting = listing.notice.state === 'locked' && lockedLaunches.isWaiting(message.tabId, Date.now());
        return waiting ? {...listing, notice: describeWaitingLaunch(listing.notice)} : listing;
    }
    case 'fill-chosen':
        return fillOnRequest(message.tabId, message.key);
    case 'offer':
        return offerShown(message.tabId);
    case 'offer-answer':
        return answerOffer(message.tabId, message.choice);
    case 'generate':
        return generatePassword(message.tabId);
    case 'show-window': {
        const answer = await host.request({type: 'show-window'});
        return {done: Boolean(answer && answer.done), reason: answer && answer.reason};
    }
    default:
        return {};
    }
}

function failureReply(error) {
    const notice = describeFailure(error);
    return {fill: null, filled: false, accounts: [], notice, reason: `${notice.title}. ${notice.detail}`};
}

api.runtime.onMessage.addListener((message, sender, reply) => {
    if (!message || typeof message.kind !== 'string') {
        return false;
    }
    let work = null;
    if (fromOurContentScript(sender)) {
        work = answerContentScript(message, sender);
    } else if (fromOurPopup(sender)) {
        work = answerPopup(message);
    } else {
        return false;
    }
    work.then(reply, error => reply(failureReply(error)));
    return true;
});

// Top frames only: a frame's navigation is no page of the tab's.
api.webNavigation.onBeforeNavigate.addListener(details => {
    if (details.frameId === 0) {
        navigationStarts.begin(details.tabId, details.url);
    }
});
api.webNavigation.onCommitted.addListener(details => {
    if (details.frameId === 0) {
        navigationStarts.commit(details.tabId, details.url, details.transitionQualifiers || []);
        // A tab that goes to another origin loses the rest of a Login's fill,
        // even if it comes back in time.
        if (launchSteps.originOf(details.tabId, Date.now()) !== originOf(details.url)) {
            launchSteps.forget(details.tabId);
        }
        // The page that waited is gone; a page that follows it asks for itself.
        // A tab's button may forget what it showed as the tab goes on: an offer
        // made as the form was sent shows on the page the form led to.
        lockedLaunches.forget(details.tabId);
        showButton(details.tabId);
    }
});
api.tabs.onRemoved.addListener(tabId => {
    navigationStarts.forget(tabId);
    launchSteps.forget(tabId);
    lockedLaunches.forget(tabId);
    loginOffers.drop(tabId);
});


api.commands.onCommand.addListener((command, tab) => {
    if (command === 'fill-best-match' && tab && tab.id !== undefined) {
        fillOnRequest(tab.id, '');
    }
});

// Firefox may withhold the access to websites, and the user may give or take
// it at any time.
function showSiteAccessNow() {
    showSiteAccess(api.action, api.permissions, api.runtime.getManifest().action.default_title).catch(() => {});
}
api.permissions.onAdded.addListener(showSiteAccessNow);
api.permissions.onRemoved.addListener(showSiteAccessNow);
showSiteAccessNow();
