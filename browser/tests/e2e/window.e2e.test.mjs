// A protected store while its window runs unlocked: the host asks the window,
// the window asks the person before it fills, and Login fills as it does for
// a scrambled store once they allowed it.

import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {Chromium} from './chromium.mjs';
import {Scene} from './scene.mjs';

const kMaster = 'master of the window test';

describe('a protected store with its window unlocked', {timeout: 120000}, () => {
    let scene;
    let keeper;
    let chromium;
    let desktop;

    before(async () => {
        scene = await Scene.start({
            Browser: Chromium,
            accounts: served => [{name: 'Bank', url: `${served.here}/login`, user: 'alice', password: 'bank-Pa55-word'}],
            master: kMaster,
            unlockedWindow: true,
        });
        ({keeper, browser: chromium, desktop} = scene);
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
});
