// What the popup says about LedgerKeeper: the host's answer, or the reason it
// gave none, in words. Nothing here is ever filled into a page.

import {HostFailure} from './host-connection.js';

export const Action = Object.freeze({
    none: null,
    showWindow: 'show-window',
});

function notice(state, title, detail, action = Action.none) {
    return {state, title, detail, action};
}

// An answer of the host that is not "ready" carries its state and, for a
// protected store, whether the window is locked or not running.
export function describeAnswer(answer) {
    if (!answer || typeof answer !== 'object') {
        return notice('error', 'LedgerKeeper gave no answer', 'Its helper sent something this extension does not understand.');
    }
    switch (answer.state) {
    case 'ready':
        return notice('ready', '', '');
    case 'locked':
        if (answer.window === 'not-running') {
            return notice('locked', 'LedgerKeeper is locked',
                          'Its window is not running. Start LedgerKeeper and unlock the store to fill this page.',
                          Action.showWindow);
        }
        return notice('locked', 'LedgerKeeper is locked', 'Unlock the store in its window to fill this page.',
                      Action.showWindow);
    case 'unavailable':
        return notice('unavailable', 'LedgerKeeper cannot read its accounts',
                      answer.reason || 'Its data folder could not be read.');
    default:
        return notice('error', 'LedgerKeeper gave no answer', `Unknown state “${String(answer.state)}”.`);
    }
}

export function describeFailure(error) {
    const detail = error && error.message ? error.message : '';
    switch (error && error.failure) {
    case HostFailure.notInstalled:
        return notice('not-installed', 'LedgerKeeper is not installed for this browser',
                      'Install LedgerKeeper, or run “ledgerkeeper-cli browser-setup” to connect this browser to it.');
    case HostFailure.timedOut:
        return notice('not-running', 'LedgerKeeper is not answering', 'Its helper did not answer in time.');
    case HostFailure.refused:
        return notice('error', 'LedgerKeeper refused the request', detail);
    default:
        return notice('not-running', 'LedgerKeeper is not running',
                      detail ? `Its helper could not be reached: ${detail}` : 'Its helper could not be reached.');
    }
}

export function describeNoAccounts() {
    return notice('no-account', 'No account for this site',
                  'LedgerKeeper keeps no account whose address belongs to this page’s site.');
}

// A locked store's notice on a tab that a Login opened: its page is filled
// once the store is unlocked in time.
export function describeWaitingLaunch(locked) {
    return {...locked, detail: 'LedgerKeeper’s Login opened this page: unlock the store in its window, and the page is filled.'};
}
