import assert from 'node:assert/strict';
import {test} from 'node:test';

import {accountLabel, kNotProtectedMark, listedAccount} from '../../extension/account-entry.js';

// Each row: an account as the host's "match" answer lists it, and what the
// popup shows beside its name.
const cases = [
    {name: 'a protected account', account: {key: 'savings', name: 'Savings', user: 'ann'}, mark: ''},
    {name: 'an account that is not protected',
     account: {key: 'planted', name: 'Planted', user: 'eve', notProtected: true}, mark: kNotProtectedMark},
    {name: 'a mark that is not a plain true', account: {key: 'odd', name: 'Odd', user: 'x', notProtected: 'yes'},
     mark: ''},
];

for (const row of cases) {
    test(`account entry: ${row.name}`, () => {
        const label = accountLabel(listedAccount(row.account));
        assert.equal(label.name, row.account.name);
        assert.equal(label.mark, row.mark);
        assert.equal(label.hint !== '', row.mark !== '');
    });
}

test('account entry: the mark reads as the window\'s lists write it', () => {
    assert.equal(kNotProtectedMark, '(not protected)');
});

test('account entry: the listing keeps the mark and nothing the popup does not show', () => {
    const listed = listedAccount({key: 'planted', name: 'Planted', user: 'eve', notProtected: true, password: 'pw'});
    assert.deepEqual(listed, {key: 'planted', name: 'Planted', user: 'eve', notProtected: true});
});

test('account entry: an account without a user name says so', () => {
    assert.equal(accountLabel({key: 'k', name: 'N', user: ''}).user, '(no user name)');
});
