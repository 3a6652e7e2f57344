import assert from 'node:assert/strict';
import {test} from 'node:test';

import {kRequestLifetimeMs, Purpose, UserRequests} from '../../extension/user-request.js';

// Each row: what was granted in tab 1, what is asked, when, and whether it
// passes.
const cases = [
    {name: 'the fill that was asked for', grant: Purpose.fill('bank'), take: [1, Purpose.fill('bank')], after: 0,
     passes: true},
    {name: 'the shortcut\'s best match', grant: Purpose.best, take: [1, Purpose.best], after: 0, passes: true},
    {name: 'another account than the one clicked', grant: Purpose.fill('bank'), take: [1, Purpose.fill('mail')],
     after: 0, passes: false},
    {name: 'a password when only the list was asked for', grant: Purpose.list, take: [1, Purpose.best], after: 0,
     passes: false},
    {name: 'another tab', grant: Purpose.best, take: [2, Purpose.best], after: 0, passes: false},
    {name: 'at the end of its lifetime', grant: Purpose.best, take: [1, Purpose.best], after: kRequestLifetimeMs,
     passes: true},
    {name: 'after its lifetime', grant: Purpose.best, take: [1, Purpose.best], after: kRequestLifetimeMs + 1,
     passes: false},
];

for (const row of cases) {
    test(`user request: ${row.name}`, () => {
        let now = 1000;
        const requests = new UserRequests(() => now);
        requests.grant(1, row.grant);
        now += row.after;
        assert.equal(requests.take(...row.take), row.passes);
    });
}

test('user request: is used up by its first use', () => {
    const requests = new UserRequests(() => 0);
    requests.grant(1, Purpose.best);
    assert.equal(requests.take(1, Purpose.best), true);
    assert.equal(requests.take(1, Purpose.best), false);
});

test('user request: nothing granted, nothing passes', () => {
    assert.equal(new UserRequests().take(1, Purpose.list), false);
});
