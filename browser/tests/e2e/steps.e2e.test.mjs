// Login forms that hide: inside shadow roots, and logins asked in steps (the
// user name alone, then the password, then a code), in headless Chromium
// against LedgerKeeper's real host and store.

import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {Chromium} from './chromium.mjs';
import {Scene} from './scene.mjs';
import {stepPages as morePages} from './step-pages.mjs';

const kPassword = 'bank-Pa55-word';
const kTwoFactorSecret = 'JBSWY3DPEHPK3PXP';

describe('login forms in shadow roots and logins asked in steps', {timeout: 150000}, () => {
    let scene;
    let pages;
    let keeper;
    let chromium;

    before(async () => {
        scene = await Scene.start({
            Browser: Chromium,
            accounts: served => [
                {name: 'Bank', url: `${served.here}/shadow`, user: 'alice', password: kPassword},
                {name: 'Mail', url: `${served.here}/name-step-then-code`, user: 'mallory', password: 'mail-Pa55'},
            ],
            morePages,
        });
        ({pages, keeper, browser: chromium} = scene);
        keeper.setTwoFactorSecret('Mail', kTwoFactorSecret);
    });

    after(() => scene?.stop());

    const value = id => chromium.page.evaluate(id => document.getElementById(id)?.value ?? null, id);
    const shadowValues = () => chromium.page.evaluate(() => window.fieldValues());
    const waitForValue = (id, wanted) =>
        chromium.waitFor(async () => wanted.test((await value(id).catch(() => null)) ?? ''), `#${id} to be filled`);

    // The person goes on to the next step, by a click as on any form.
    const next = () => Promise.all([chromium.page.waitForNavigation(), chromium.page.click('#next')]);

    // Login opens the account's own page: these tests point Bank at the page they show.
    const loginAt = path => {
        keeper.setUrl('Bank', `${pages.here}${path}`);
        return keeper.login('Bank');
    };

    test('a form two open shadow roots deep is filled by the shortcut', async () => {
        await chromium.load(`${pages.here}/shadow`);
        assert.deepEqual(await shadowValues(), {user: '', password: ''});
        await chromium.pressShortcut();
        await chromium.waitFor(async () => (await shadowValues()).password === kPassword, 'the form to be filled');
        assert.equal((await shadowValues()).user, 'alice');
    });

    test('a form two open shadow roots deep is filled by a Login', async () => {
        await chromium.open(loginAt('/shadow'));
        await chromium.waitFor(async () => (await shadowValues()).password === kPassword, 'the form to be filled');
        assert.equal((await shadowValues()).user, 'alice');
    });

    test('the shortcut fills a name step with the user name alone, then the password step', async () => {
        await chromium.load(`${pages.here}/name-step`);
        await chromium.pressShortcut();
        await waitForValue('user', /^alice$/);
        await next();
        assert.equal(await value('password'), '', 'the next step waits for the shortcut');
        await chromium.pressShortcut();
        await waitForValue('password', new RegExp(`^${kPassword}$`));
    });

    test('a Login fills the name step, then the password step the tab goes on to', async () => {
        await chromium.open(loginAt('/name-step'));
        await waitForValue('user', /^alice$/);
        await next();
        await waitForValue('password', new RegExp(`^${kPassword}$`));
    });

    test('a Login fills both steps of a page that swaps one for the other', async () => {
        await chromium.open(loginAt('/single-page-steps'));
        await waitForValue('user', /^alice$/);
        await chromium.page.click('#next');
        await waitForValue('password', new RegExp(`^${kPassword}$`));
    });

    test('a Login fills the name, the password and then the code', async () => {
        await chromium.open(keeper.login('Mail'));
        await waitForValue('user', /^mallory$/);
        await next();
        await waitForValue('password', /^mail-Pa55$/);
        await next();
        await waitForValue('code', /^\d{6}$/);
    });

    test('a tab that goes to another site between the steps loses the rest of the fill', async () => {
        await chromium.open(loginAt('/name-step'));
        await waitForValue('user', /^alice$/);
        await chromium.load(`${pages.elsewhere}/password-step`);
        await chromium.load(`${pages.here}/password-step`);
        // The popup's answer comes after every answer to the page asked before it.
        const popup = await chromium.openPopup();
        await popup.close();
        assert.equal(await value('password'), '');
    });

    test('another tab of the site gets nothing of a Login\'s steps', async () => {
        const nameStep = await chromium.open(loginAt('/name-step'));
        await waitForValue('user', /^alice$/);
        await chromium.open(`${pages.here}/password-step`, {keepPrevious: true});
        const popup = await chromium.openPopup();
        await popup.close();
        assert.equal(await value('password'), '');
        await nameStep.close();
    });
});
