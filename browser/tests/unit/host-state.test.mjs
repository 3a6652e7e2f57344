import assert from 'node:assert/strict';
import {test} from 'node:test';

import {HostError, HostFailure} from '../../extension/host-connection.js';
import {Action, describeAnswer, describeFailure, describeNoAccounts} from '../../extension/host-state.js';

// Each row: the host's answer, and what the popup says about it.
const answers = [
    {name: 'ready', answer: {state: 'ready', accounts: []}, state: 'ready', title: '', action: Action.none},
    {name: 'a locked window', answer: {state: 'locked', window: 'locked'}, state: 'locked',
     title: 'LedgerKeeper is locked', action: Action.showWindow},
    {name: 'a protected store without its window', answer: {state: 'locked', window: 'not-running'}, state: 'locked',
     title: 'LedgerKeeper is locked', detail: /not running/, action: Action.showWindow},
    {name: 'an unreadable store', answer: {state: 'unavailable', reason: 'The data folder is missing.'},
     state: 'unavailable', title: 'LedgerKeeper cannot read its accounts', detail: /data folder is missing/,
     action: Action.none},
    {name: 'an answer of an unknown kind', answer: {state: 'sleepy'}, state: 'error',
     title: 'LedgerKeeper gave no answer', action: Action.none},
    {name: 'no answer at all', answer: undefined, state: 'error', title: 'LedgerKeeper gave no answer',
     action: Action.none},
];

for (const row of answers) {
    test(`popup words: ${row.name}`, () => {
        const notice = describeAnswer(row.answer);
        assert.equal(notice.state, row.state);
        assert.equal(notice.title, row.title);
        assert.equal(notice.action, row.action);
        if (row.detail) {
            assert.match(notice.detail, row.detail);
        }
    });
}

// Each row: why the host could not be asked, and the popup's title.
const failures = [
    {failure: HostFailure.notInstalled, title: 'LedgerKeeper is not installed for this browser', detail: /browser-setup/},
    {failure: HostFailure.notRunning, title: 'LedgerKeeper is not running', detail: /Native host has exited/},
    {failure: HostFailure.timedOut, title: 'LedgerKeeper is not answering', detail: /in time/},
    {failure: HostFailure.refused, title: 'LedgerKeeper refused the request', detail: /Native host has exited/},
];

for (const row of failures) {
    test(`popup words: host ${row.failure}`, () => {
        const notice = describeFailure(new HostError(row.failure, 'Native host has exited.'));
        assert.equal(notice.title, row.title);
        assert.match(notice.detail, row.detail);
    });
}

test('popup words: a site without accounts', () => {
    assert.equal(describeNoAccounts().title, 'No account for this site');
});
