// The same extension in Firefox: its manifest loads there, the host manifest
// that browser-setup writes is found, and Login fills its own site only, in
// forms that hide in shadow roots and in logins asked in steps.

import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {Firefox} from './firefox.mjs';
import {Scene} from './scene.mjs';
import {stepPages} from './step-pages.mjs';

describe('Firefox', {timeout: 120000}, () => {
    let scene;
    let pages;
    let keeper;
    let firefox;

    before(async () => {
        scene = await Scene.start({
            Browser: Firefox,
            accounts: served => [{name: 'Bank', url: `${served.here}/login`, user: 'alice', password: 'bank-Pa55-word'}],
            morePages: stepPages,
        });
        ({pages, keeper, browser: firefox} = scene);
    });

    after(() => scene?.stop());

    test('Login, then its page loads: filled; another origin with "?LedgerAt=" loaded first: nothing', async () => {
        const opened = keeper.login('Bank');
        const elsewhere = await firefox.open(`${pages.elsewhere}/login?LedgerAt=Bank`);
        const here = await firefox.open(opened);
        const fields = await firefox.waitForFilled(here);
        assert.deepEqual(fields, {user: 'alice', password: 'bank-Pa55-word'});
        // One Login makes one fill: once the site's own page has it, the
        // other origin cannot have had it.
        assert.deepEqual(await firefox.fields(elsewhere), {user: '', password: ''});
    });

    test('a Login fills a form two open shadow roots deep', async () => {
        keeper.setUrl('Bank', `${pages.here}/shadow`);
        const page = await firefox.open(keeper.login('Bank'));
        await page.waitForFunction(() => window.fieldValues().password !== '', {timeout: 15000});
        assert.deepEqual(await page.evaluate(() => window.fieldValues()), {user: 'alice', password: 'bank-Pa55-word'});
    });

    test('a Login fills the name step, then the password step the tab goes on to', async () => {
        keeper.setUrl('Bank', `${pages.here}/name-step`);
        const page = await firefox.open(keeper.login('Bank'));
        await page.waitForFunction(() => document.getElementById('user').value === 'alice', {timeout: 15000});
        await Promise.all([page.waitForNavigation(), page.click('#next')]);
        await page.waitForFunction(() => document.getElementById('password')?.value === 'bank-Pa55-word', {timeout: 15000});
    });
});
