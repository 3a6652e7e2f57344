// The same extension in Firefox: its manifest loads there, the host manifest
// that browser-setup writes is found, and Login fills its own site only.

import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {Firefox} from './firefox.mjs';
import {hasBrowserHost, LedgerKeeper} from './ledgerkeeper.mjs';
import {LoginPages} from './login-pages.mjs';

const skip = hasBrowserHost() ? false : 'this ledgerkeeper-cli has no browser-setup';

describe('Firefox', {timeout: 120000, skip}, () => {
    let pages;
    let keeper;
    let firefox;

    before(async () => {
        pages = await new LoginPages().start();
        keeper = new LedgerKeeper();
        keeper.add({name: 'Bank', url: `${pages.here}/login`, user: 'alice', password: 'bank-Pa55-word'});
        firefox = await Firefox.start(keeper);
    });

    after(async () => {
        await firefox?.stop();
        await pages?.stop();
        keeper?.remove();
    });

    test('Login, then its page loads: filled; another origin with "?LedgerAt=" loaded first: nothing', async () => {
        keeper.login('Bank');
        const elsewhere = await firefox.open(`${pages.elsewhere}/login?LedgerAt=Bank`);
        const here = await firefox.open(`${pages.here}/login`);
        const fields = await firefox.waitForFilled(here);
        assert.deepEqual(fields, {user: 'alice', password: 'bank-Pa55-word'});
        // One Login makes one fill: once the site's own page has it, the
        // other origin cannot have had it.
        assert.deepEqual(await firefox.fields(elsewhere), {user: '', password: ''});
    });
});
