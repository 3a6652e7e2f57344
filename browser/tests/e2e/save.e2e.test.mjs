// A login sent from a page comes back to LedgerKeeper: the extension's button
// offers to keep it, and only a click in its popup saves it, through the host,
// into the store that ledgerkeeper-cli then reads.

import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {Chromium, kWaitMs} from './chromium.mjs';
import {kForm, page} from './login-pages.mjs';
import {openOffer, pressAccept, sendForm, waitForOffer} from './login-offers.mjs';
import {Scene} from './scene.mjs';

const kBankPassword = 'bank-Pa55-word';

// A sign-up form: the page asks for the new password twice.
const kSignUp = page('Join', `<form action="/signed-in" method="post">
<label>User name <input id="user" name="user" autocomplete="username"></label>
<label>Password <input id="password" name="password" type="password" autocomplete="new-password"></label>
<label>Again <input id="again" name="again" type="password" autocomplete="new-password"></label>
<button id="send">Join</button>
</form>`);

const kSignedIn = page('Signed in', '<p>Welcome.</p>');

// The test sites' names lead to the pages served on 127.0.0.1 (see chromium.mjs).
function onSite(served, host, path) {
    return `http://${host}:${new URL(served).port}${path}`;
}

describe('logins saved from the browser, in a scrambled store', {timeout: 180000}, () => {
    let scene;
    let pages;
    let keeper;
    let chromium;

    before(async () => {
        scene = await Scene.start({
            Browser: Chromium,
            accounts: served => [{name: 'Bank', url: `${served.here}/login`, user: 'alice', password: kBankPassword}],
            morePages: () => ({'/join': kSignUp, '/signed-in': kSignedIn, '/plain-login': page('Sign in', kForm)}),
        });
        ({pages, keeper, browser: chromium} = scene);
    });

    after(() => scene?.stop());

    // What the store holds for the account, as the command-line tool shows it.
    function stored(name) {
        return JSON.parse(keeper.cli(['show', name, '--password', '--json']));
    }

    const send = (fields, how, within) => sendForm(chromium, fields, how, within);
    const waitForOfferOf = question => waitForOffer(chromium, question);

    // Answers the popup's offer with its first button, and gives what the popup said.
    async function acceptInPopup(question, user, button) {
        const popup = await openOffer(chromium, question, user);
        assert.equal(await popup.$eval('#offer-accept', node => node.textContent), button);
        const outcome = await pressAccept(popup);
        await popup.close();
        return outcome;
    }

    test('a login sent on a site without an account: the button offers it, Save keeps it', async () => {
        await chromium.load(onSite(pages.elsewhere, 'www.bank.test', '/plain-login'));
        await send({user: 'erin', password: 'erin-Pa55'}, 'click');
        await waitForOfferOf('Save login for www.bank.test?');
        // Nothing is kept before the click.
        assert.throws(() => stored('bank.test'));

        const outcome = await acceptInPopup('Save login for www.bank.test?', 'erin', 'Save');
        assert.equal(outcome, 'Saved in LedgerKeeper as bank.test.');
        const account = stored('bank.test');
        assert.equal(account.url, onSite(pages.elsewhere, 'www.bank.test', ''));
        assert.equal(account.userName, 'erin');
        assert.equal(account.password, 'erin-Pa55');
        assert.equal((await chromium.toolbarButton()).badge, '');
    });

    test('a changed password, sent with Enter: Update puts it into the account', async () => {
        await chromium.load(`${pages.here}/login`);
        await send({user: 'alice', password: 'changed-Pa55'}, 'enter');
        await waitForOfferOf('Update the password of Bank?');

        const outcome = await acceptInPopup('Update the password of Bank?', 'alice', 'Update');
        assert.equal(outcome, 'Saved in LedgerKeeper as Bank.');
        const account = stored('Bank');
        assert.equal(account.password, 'changed-Pa55');
        assert.equal(account.userName, 'alice');
        assert.equal(account.url, `${pages.here}/login`);
    });

    test('a form two shadow roots deep is seen being sent too', async () => {
        await chromium.load(`${pages.elsewhere}/shadow`);
        await send({user: 'gina', password: 'gina-Pa55'}, 'click', 'pierce/');
        await waitForOfferOf('Save login for 127.0.0.1?');
        assert.equal(await acceptInPopup('Save login for 127.0.0.1?', 'gina', 'Save'), 'Saved in LedgerKeeper as 127.0.0.1.');
        assert.equal(stored('127.0.0.1').url, pages.elsewhere);
    });

    test('a sign-up form: Generate fills both fields alike, and the login sent is saved', async () => {
        // A page without a login form asks nothing of its own accord: the popup
        // is opened until the page's script has looked at the page.
        await chromium.load(onSite(pages.here, 'join.bank.test', '/join'), {expectAsk: false});
        let popup = null;
        await chromium.waitFor(async () => {
            await popup?.close();
            popup = await chromium.openPopup();
            return popup.$eval('#generate', node => !node.hidden);
        }, 'the popup\'s "Generate a password"');
        await popup.click('#generate');
        await popup.waitForFunction(() => /filled in/.test(document.getElementById('outcome').textContent),
                                    {timeout: kWaitMs});
        await popup.close();
        const generated = await chromium.page.$eval('#password', node => node.value);
        assert.equal(generated.length, 20);
        assert.equal(await chromium.page.$eval('#again', node => node.value), generated);

        await send({user: 'frank'}, 'click');
        await waitForOfferOf('Save login for join.bank.test?');
        assert.equal(await acceptInPopup('Save login for join.bank.test?', 'frank', 'Save'),
                     'Saved in LedgerKeeper as join.bank.test.');
        assert.equal(stored('join.bank.test').password, generated);
    });
});
