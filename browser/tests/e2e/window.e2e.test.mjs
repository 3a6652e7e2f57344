// A protected store while its window runs unlocked: the host asks the window,
// the window asks the person before it fills, and Login fills as it does for
// a scrambled store once they allowed it.

import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {Chromium} from './chromium.mjs';
import {openOffer, pressAccept, sendForm, waitForOffer} from './login-offers.mjs';
import {Scene} from './scene.mjs';

const kMaster = 'master of the window test';

describe('a protected store with its window unlocked', {timeout: 120000}, () => {
    let scene;
    let keeper;
    let chromium;
    let desktop;
    let pages;

    before(async () => {
        scene = await Scene.start({
            Browser: Chromium,
            accounts: served => [{name: 'Bank', url: `${served.here}/login`, user: 'alice', password: 'bank-Pa55-word'}],
            master: kMaster,
            unlockedWindow: true,
        });
        ({keeper, browser: chromium, desktop, pages} = scene);
    });

    after(() => scene?.stop());

    test('Login, then the page loads: filled from the window once the person allows it', async () => {
        await chromium.open(keeper.login('Bank', kMaster));
        await desktop.answerFillQuestion('Always for this site');
        const fields = await chromium.waitForFilled();
        assert.equal(fields.user, 'alice');
        assert.equal(fields.password, 'bank-Pa55-word');
    });

    test('the popup lists the account, and a click fills it without asking again', async () => {
        await chromium.page.evaluate(() => {
            document.getElementById('password').value = '';
        });
        const popup = await chromium.openPopup();
        assert.deepEqual(await popup.$$eval('li button .name', names => names.map(name => name.textContent)), ['Bank']);
        await (await popup.$('li button')).click();
        assert.equal((await chromium.waitForFilled()).password, 'bank-Pa55-word');
    });

    test('a Login while the window is locked waits, and unlocking it in time fills the page', async () => {
        desktop.lock();
        await chromium.waitFor(async () => (await chromium.hostState()) === 'locked', 'the window to lock');
        await chromium.open(keeper.login('Bank', kMaster));
        await chromium.waitFor(async () => (await chromium.toolbarButton()).badge === '…', 'the waiting badge');
        assert.match((await chromium.toolbarButton()).title, /waits for its window to be unlocked/);
        const popup = await chromium.openPopup();
        assert.match(await chromium.popupText(popup), /LedgerKeeper is locked[\s\S]*Login opened this page/);
        await popup.close();
        assert.equal((await chromium.fields()).password, '');

        desktop.unlock(kMaster);
        const fields = await chromium.waitForFilled();
        assert.deepEqual([fields.user, fields.password], ['alice', 'bank-Pa55-word']);
        assert.deepEqual(await chromium.toolbarButton(), {badge: '', title: 'LedgerKeeper'});
    });

    test('a login sent while the window is locked waits for the unlock, then the window asks before it saves',
         async () => {
        desktop.lock();
        await chromium.waitFor(async () => (await chromium.hostState()) === 'locked', 'the window to lock');
        await chromium.load(`${pages.elsewhere}/login`);
        await sendForm(chromium, {user: 'erin', password: 'erin-Pa55'}, 'click');
        await waitForOffer(chromium, 'Save login for 127.0.0.1?');
        const popup = await openOffer(chromium, 'Save login for 127.0.0.1?', 'erin');
        const kUnlockFirst = 'LedgerKeeper is locked: unlock its window first, then press Save.';
        assert.equal(await popup.$eval('#offer-detail', node => node.textContent), kUnlockFirst);
        assert.equal(await pressAccept(popup), kUnlockFirst);

        desktop.unlock(kMaster);
        await chromium.waitFor(async () => (await chromium.hostState()) === 'ready', 'the window to unlock');
        const saved = await pressAccept(popup, kUnlockFirst, () => desktop.answerSaveLoginQuestion('Save'));
        assert.equal(saved, 'Saved in LedgerKeeper as 127.0.0.1.');
        await popup.close();
        const account = JSON.parse(keeper.cli(['--master-stdin', 'show', '127.0.0.1', '--password', '--json'],
                                              `${kMaster}\n`));
        assert.deepEqual([account.url, account.userName, account.password], [pages.elsewhere, 'erin', 'erin-Pa55']);
    });
});
