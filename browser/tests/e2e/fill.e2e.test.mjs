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
        await chromium.open(keeper.login('Bank'));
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
        const opened = keeper.login('Bank');
        await chromium.load(`${pages.elsewhere}/login?LedgerAt=Bank`);
        const popup = await chromium.openPopup();
        assert.match(await chromium.popupText(popup), /No account for this site/);
        await popup.close();
        assertNothingFilled(await chromium.fields());
        await chromium.open(opened);
        assert.equal((await chromium.waitForFilled()).user, 'alice');
    });

    test('another page of the site, loaded where Login did not send the tab: nothing', async () => {
        const opened = keeper.login('Bank');
        await chromium.load(`${pages.here}/login`);
        const popup = await chromium.openPopup();
        await popup.close();
        assertNothingFilled(await chromium.fields());
        await chromium.open(opened);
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

    // Login opens the account's own page: these tests point Bank at the page they show.
    const loginAt = path => {
        keeper.setUrl('Bank', `${pages.here}${path}`);
        return keeper.login('Bank');
    };

    test('a form the page makes after loading is filled', async () => {
        await chromium.open(loginAt('/late'), {expectAsk: false});
        assert.equal((await chromium.waitForFilled()).password, kBankPassword);
    });

    test('a form that fades in is filled once it can be seen', async () => {
        await chromium.open(loginAt('/fade'), {expectAsk: false});
        assert.equal((await chromium.waitForFilled()).password, kBankPassword);
    });

    test('a form in a frame of the same origin is filled', async () => {
        await chromium.open(loginAt('/framed'), {expectAsk: false});
        assert.equal((await chromium.waitForFilled('#frame')).password, kBankPassword);
    });

    test('a form in a frame of another origin is never filled', async () => {
        const opened = loginAt('/cross-framed');
        await chromium.open(opened, {expectAsk: false});
        await chromium.pressShortcut();
        const popup = await chromium.openPopup();
        await popup.close();
        assertNothingFilled(await chromium.fields('#frame'));
        // The launch was not used by the frame: the page Login opened still
        // gets it once it shows its form itself.
        pages.serve('/cross-framed', '/login');
        await chromium.open(opened);
        assert.equal((await chromium.waitForFilled()).user, 'alice');
        keeper.setUrl('Bank', `${pages.here}/login`);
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
        await chromium.open(keeper.login('Bank', kMaster));
        const popup = await chromium.openPopup();
        const text = await chromium.popupText(popup);
        assert.match(text, /LedgerKeeper is locked/);
        assert.equal(await popup.$eval('#show-window', button => button.hidden), false);
        await popup.close();
        assertNothingFilled(await chromium.fields());
    });
});

// The sites of the report: bank.test, and a page of its subdomain evil.bank.test
// that reloads itself every 300 ms, open in another tab when Login opens the bank.
describe('a site and its subdomain', {timeout: 120000}, () => {
    let scene;
    let keeper;
    let chromium;
    let bank;
    let evil;

    before(async () => {
        scene = await Scene.start({
            Browser: Chromium,
            accounts: served => {
                bank = served.here.replace('127.0.0.1', 'bank.test');
                evil = served.here.replace('127.0.0.1', 'evil.bank.test');
                return [
                    {name: 'Bank Joint', url: `${bank}/login`, user: 'alice', password: kBankPassword},
                    {name: 'Home', url: `${bank}/home`, user: 'hugo', password: 'home-Pa55'},
                ];
            },
        });
        ({keeper, browser: chromium} = scene);
    });

    after(() => scene?.stop());

    test('a subdomain\'s page that reloads itself gets nothing; the tab Login opened is filled', async () => {
        const reloading = `${evil}/reloading`;
        const evilTab = await chromium.open(reloading);
        try {
            const opened = keeper.login('Bank Joint');
            assert.match(opened, /LedgerAt=Bank%20Joint$/);
            // The reloading page asks again after the Login, before its page opens.
            const count = await chromium.askCount();
            await chromium.waitFor(() => chromium.askedSince(count, 'launched', reloading), 'the reloading page to ask');
            await chromium.open(opened, {keepPrevious: true});
            const fields = await chromium.waitForFilled();
            // One Login makes one fill: once the bank's page has it, the
            // reloading page cannot have had it.
            assert.deepEqual([fields.user, fields.password], ['alice', kBankPassword]);
        } finally {
            await chromium.closeReloading(evilTab);
        }
    });

    test('a home page that redirects to its login host is filled there', async () => {
        await chromium.open(keeper.login('Home'), {expectAsk: false});
        const fields = await chromium.waitForFilled();
        assert.deepEqual([fields.user, fields.password], ['hugo', 'home-Pa55']);
        assert.equal(new URL(chromium.page.url()).hostname, 'login.bank.test');
    });
});
