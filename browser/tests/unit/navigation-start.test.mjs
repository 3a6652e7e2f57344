import assert from 'node:assert/strict';
import {test} from 'node:test';

import {NavigationStarts} from '../../extension/navigation-start.js';

const kOpened = 'http://bank.test/?LedgerAt=Bank';

// Each row: what the browser reported for tab 1, in order, and where the
// tab's page then began.
const cases = [
    {name: 'a page loaded at an address began there',
     events: [['begin', kOpened], ['commit', kOpened, ['from_address_bar']]], start: kOpened},
    {name: 'a server redirect goes on from the address asked for',
     events: [['begin', kOpened], ['commit', 'http://login.bank.test/', ['server_redirect']]], start: kOpened},
    {name: 'a redirect by the page goes on from where the page began',
     events: [['begin', kOpened], ['commit', kOpened, []], ['begin', 'http://login.bank.test/'],
              ['commit', 'http://login.bank.test/', ['client_redirect']]], start: kOpened},
    {name: 'a page that reloads itself began at its own address',
     events: [['begin', 'http://evil.bank.test/'], ['commit', 'http://evil.bank.test/', []],
              ['begin', 'http://evil.bank.test/'], ['commit', 'http://evil.bank.test/', []]],
     start: 'http://evil.bank.test/'},
    {name: 'a page that sends itself to the opened address still began at its own',
     events: [['begin', 'http://evil.bank.test/'], ['commit', 'http://evil.bank.test/', []], ['begin', kOpened],
              ['commit', kOpened, ['client_redirect']]], start: 'http://evil.bank.test/'},
    {name: 'a link to the opened address began there',
     events: [['commit', 'http://evil.bank.test/', []], ['begin', kOpened], ['commit', kOpened, []]], start: kOpened},
    {name: 'a commit at an address no navigation began at has no start',
     events: [['begin', kOpened], ['commit', 'http://evil.bank.test/', []]], start: null},
    {name: 'a server redirect of one of several navigations has no start',
     events: [['begin', 'http://evil.bank.test/away'], ['begin', kOpened],
              ['commit', 'http://evil.bank.test/', ['server_redirect']]], start: null},
];

for (const row of cases) {
    test(`navigation start: ${row.name}`, () => {
        const starts = new NavigationStarts();
        for (const [what, url, qualifiers] of row.events) {
            if (what === 'begin') {
                starts.begin(1, url);
            } else {
                starts.commit(1, url, qualifiers);
            }
        }
        assert.equal(starts.startOf(1), row.start);
    });
}

test('navigation start: each tab has its own, until it is closed', () => {
    const starts = new NavigationStarts();
    starts.begin(1, kOpened);
    starts.begin(2, 'http://evil.bank.test/');
    starts.commit(2, 'http://evil.bank.test/', []);
    starts.commit(1, kOpened, []);
    assert.equal(starts.startOf(1), kOpened);
    assert.equal(starts.startOf(2), 'http://evil.bank.test/');
    starts.forget(1);
    assert.equal(starts.startOf(1), null);
});
