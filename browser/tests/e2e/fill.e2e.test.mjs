// Login logs you in: the extension in headless Chromium against LedgerKeeper's
// real host and store, on login pages served here.

import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {Chromium} from './chromium.mjs';
import {Scene} from './scene.mjs';

const kBankPassword = 'bank-Pa55-word';
const kMaster = 'master of the test';

function assertNothingFilled(fields) {
    assert.equal(fields.user, '');
    assert.equal(fields.password, '');
}

describe('a scrambled store', {timeout: 120000}, () => {
    let scene;
    let pages;
    let keeper;
    let chromium;

    before(async () => {
        scene = await Scene.start({
            Browser: Chromium,
            accounts: served => [
                {name: 'Bank', url: `${served.here}/login`, user: 'alice', password: kBankPassword},
                {name: 'Bank Old', url: `${served.here}/`, user: 'carol', password: 'old-Pa55'},
                // An https account for the second server, which speaks http only.
                {name: 'Shop', url: served.elsewhere.replace('http:', 'https:'), user: 'dave', password: 'shop-Pa55'},
            ],
        });
        ({pages, keeper, browser: chromium} = scene);
    });

    after(() => scene?.stop());

    test('Login, then the page loads: its form is filled, with the events a page listens for', async () => {
        keeper.login('Bank');
        await chromium.load(`${pages.here}/login?LedgerAt=Bank`);
        const fields = await chromium.waitForFilled();
        assert.equal(fields.user, 'alice');
        assert.equal(fields.password, kBankPassword);
        assert.deepEqual(fields.seen, ['input:user', 'change:user', 'input:password', 'change:password']);
    });

    test('a second load after the launch was used: nothing, until the shortcut', async () => {
        await chromium.load(`${pages.here}/login`);
        const popup = await chromium.openPopup();
        await popup.close();
        assertNothingFilled(await chromium.fields());
        await chromium.pressShortcut();
        const fields = await chromium.waitForFilled();
        assert.equal(fields.user, 'alice');
        assert.equal(fields.password, kBankPassword);
    });

    test('another origin with "?LedgerAt=": nothing, and the launch stays for its own site', async () => {
        keeper.login('Bank');
        await chromium.load(`${pages.elsewhere}/login?LedgerAt=Bank`);
        const popup = await chromium.openPopup();
        assert.match(await chromium.popupText(popup), /No account for this site/);
        await popup.close();
        assertNothingFilled(await chromium.fields());
        await chromium.load(`${pages.here}/login`);
        assert.equal((await chromium.waitForFilled()).user, 'alice');
    });

    test('an https account on an http page: nothing', async () => {
        keeper.login('Shop');
        await chromium.load(`${pages.elsewhere}/login`);
        const popup = await chromium.openPopup();
        assert.match(await chromium.popupText(popup), /No account for this site/);
        await popup.close();
        assertNothingFilled(await chromium.fields());
    });

    test('a form the page makes after loading is filled', async () => {
        keeper.login('Bank');
        await chromium.load(`${pages.here}/late`, {expectAsk: false});
        assert.equal((await chromium.waitForFilled()).password, kBankPassword);
    });

    test('a form that fades in is filled once it can be seen', async () => {
        keeper.login('Bank');
        await chromium.load(`${pages.here}/fade`, {expectAsk: false});
        assert.equal((await chromium.waitForFilled()).password, kBankPassword);
    });

    test('a form in a frame of the same origin is filled', async () => {
        keeper.login('Bank');
        await chromium.load(`${pages.here}/framed`, {expectAsk: false});
        assert.equal((await chromium.waitForFilled('#frame')).password, kBankPassword);
    });

    test('a form in a frame of another origin is never filled', async () => {
        keeper.login('Bank');
        await chromium.load(`${pages.here}/cross-framed`, {expectAsk: false});
        await chromium.pressShortcut();
        const popup = await chromium.openPopup();
        await popup.close();
        assertNothingFilled(await chromium.fields('#frame'));
        // The launch was not used by the frame: the site's own page still gets it.
        await chromium.load(`${pages.here}/login`);
        assert.equal((await chromium.waitForFilled()).user, 'alice');
    });

    test('an unseen form is never filled, not even by the shortcut', async () => {
        await chromium.load(`${pages.here}/trap`, {expectAsk: false});
        await chromium.pressShortcut();
        const popup = await chromium.openPopup();
        await popup.close();
        assertNothingFilled(await chromium.fields());
    });

    test('the popup lists the site\'s accounts most used first, never a password; a click fills', async () => {
        await chromium.load(`${pages.here}/login`);
        const popup = await chromium.openPopup();
        const listed = await popup.$$eval('li button .name', names => names.map(name => name.textContent));
        assert.deepEqual(listed, ['Bank', 'Bank Old']);
        const text = await chromium.popupText(popup);
        assert.match(text, /alice/);
        assert.doesNotMatch(text, new RegExp(kBankPassword));
        const old = await popup.$('li:nth-child(2) button');
        await old.click();
        const fields = await chromium.waitForFilled();
        assert.equal(fields.user, 'carol');
        assert.equal(fields.password, 'old-Pa55');
    });

    // The step after the password: the shortcut fills the account's current code.
    for (const [path, what] of [['/code', 'the box the page marks for it'],
                                ['/step-two', 'the one short box for digits']]) {
        test(`a two-factor code goes into ${what}`, async () => {
            keeper.setTwoFactorSecret('Bank', 'JBSWY3DPEHPK3PXP');
            keeper.setTwoFactorSecret('Bank Old', 'JBSWY3DPEHPK3PXP');
            await chromium.load(`${pages.here}${path}`, {expectAsk: false});
            const code = () => chromium.page.evaluate(() => document.getElementById('code').value);
            assert.equal(await code(), '', 'nothing without the shortcut');
            await chromium.pressShortcut();
            await chromium.waitFor(async () => /^\d{6}$/.test(await code()), 'the code to be filled');
            assert.equal(await chromium.page.evaluate(() => document.getElementById('search')?.value ?? ''), '');
        });
    }
});

describe('a protected store without its window', {timeout: 120000}, () => {
    let scene;
    let pages;
    let keeper;
    let chromium;

    before(async () => {
        scene = await Scene.start({
            Browser: Chromium,
            accounts: served => [{name: 'Bank', url: `${served.here}/login`, user: 'alice', password: kBankPassword}],
            master: kMaster,
        });
        ({pages, keeper, browser: chromium} = scene);
    });

    after(() => scene?.stop());

    test('Login, then the page loads: nothing, and the popup says LedgerKeeper is locked', async () => {
        keeper.login('Bank', kMaster);
        await chromium.load(`${pages.here}/login`);
        const popup = await chromium.openPopup();
        const text = await chromium.popupText(popup);
        assert.match(text, /LedgerKeeper is locked/);
        assert.equal(await popup.$eval('#show-window', button => button.hidden), false);
        await popup.close();
        assertNothingFilled(await chromium.fields());
    });
});
