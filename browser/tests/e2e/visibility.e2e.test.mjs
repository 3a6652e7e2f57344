// Only what a person sees is filled: one page for each way a page can keep a
// login form from sight, and the forms that must still fill, in headless
// Chromium with the extension on LedgerKeeper's real host. Every row goes
// through the keyboard shortcut and a click in the popup; the rows marked
// `byLogin` also through a Login's fill.

import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {Chromium} from './chromium.mjs';
import {kForm, page} from './login-pages.mjs';
import {Scene} from './scene.mjs';

const kPassword = 'bank-Pa55-word';
const kHidden = 'The login form on this page is hidden: nothing was filled';
const kCover = 'position:fixed;left:0;top:0;width:100vw;height:100vh;background:#fff';
const kTransparent = 'linear-gradient(transparent, transparent)';

function wrapped(style, attributes = '') {
    return `<div style="${style}" ${attributes}>${kForm}</div>`;
}

function framed(source, style = '', attributes = '') {
    return `<iframe id="frame" src="${source}" width="500" height="300" style="${style}" ${attributes}></iframe>`;
}

// Each row: a page (its body, given the address of the other origin), whether
// a fill must reach it, where its fields are, and whether a Login's fill is
// tried too. A row without a body names one of the usual login pages; `shown`
// tells, in the page, when a person would see its form.
const kRows = [
    {id: 'covered', what: 'a form under an opaque overlay', body: () => `${kForm}<div style="${kCover}"></div>`},
    {id: 'behind', what: 'a form behind an opaque sibling', byLogin: true,
     body: () => `<div style="position:relative">${kForm}
<div style="position:absolute;left:0;top:0;width:100%;height:100%;background:#fff"></div></div>`},
    {id: 'filtered-fields', what: 'fields made transparent by a filter',
     body: () => `<style>input { filter: opacity(0); }</style>${kForm}`},
    {id: 'filtered', what: 'a form made transparent by a filter', body: () => wrapped('filter:opacity(0)')},
    {id: 'faint', what: 'a form of opacity 0.10', body: () => wrapped('opacity:0.1')},
    {id: 'faint-0.01', what: 'a form of opacity 0.01', body: () => wrapped('opacity:0.01')},
    {id: 'masked', what: 'a form under a transparent mask',
     body: () => wrapped(`mask-image:${kTransparent};-webkit-mask-image:${kTransparent}`)},
    {id: 'scaled', what: 'a form scaled to a fifth', body: () => wrapped('transform:scale(0.2);transform-origin:0 0')},
    {id: 'scaled-0', what: 'a form scaled to nothing', body: () => wrapped('transform:scale(0)')},
    {id: 'tiny', what: 'fields of 5×5 px',
     body: () => `<style>input { width: 5px; height: 5px; padding: 0; border: 0; }</style>${kForm}`},
    {id: 'flat-password', what: 'a password field of width and height 0 beside a normal user-name field',
     body: () => `<style>#password { width: 0; height: 0; }</style>${kForm}`},
    {id: 'transparent-text', what: 'transparent text, background and border',
     body: () => `<style>input { color: transparent; background: transparent; border-color: transparent; }</style>
${kForm}`},
    {id: 'fixed-below', what: 'a fixed form below the window', byLogin: true,
     body: () => wrapped('position:fixed;left:0;top:120vh')},
    {id: 'off-left', what: 'a form pushed off the left edge', body: () => wrapped('position:absolute;left:-5000px')},
    {id: 'clip-path', what: 'a form clipped by a clip path', body: () => wrapped('clip-path:inset(50%)')},
    {id: 'sliver', what: 'a 5 px sliver of a box that hides its overflow',
     body: () => wrapped('height:5px;overflow:hidden')},
    {id: 'content-hidden', what: 'a form whose content is not drawn', body: () => wrapped('content-visibility:hidden')},
    {id: 'until-found', what: 'a form hidden until found', body: () => wrapped('', 'hidden="until-found"')},
    {id: 'folded', what: 'a form in a closed details',
     body: () => `<details><summary>More</summary>${kForm}</details>`},
    {id: 'frame-filtered', what: 'a same-origin frame made transparent by a filter', frame: true,
     body: () => framed('/login', 'filter:opacity(0)')},
    {id: 'frame-covered', what: 'a same-origin frame covered by a div', frame: true, byLogin: true,
     body: () => `${framed('/login')}<div style="${kCover}"></div>`},
    {id: 'frame-no-scrolling', what: 'a form below what a frame that does not scroll shows', frame: true,
     body: () => framed('/below', '', 'scrolling="no"')},
    {id: 'cross-origin', what: 'a frame of another origin', frame: true, reason: /This page shows no login form/,
     body: other => framed(`${other}/login`)},

    {id: 'plain', what: 'a plain login form', filled: true, body: () => kForm},
    {id: 'late', what: 'a form the page makes after loading', filled: true, byLogin: true, path: '/late'},
    {id: 'fade', what: 'a form that fades in', filled: true, byLogin: true, path: '/fade',
     shown: () => getComputedStyle(document.getElementById('box')).opacity === '1'},
    {id: 'framed', what: 'a form in a same-origin frame', filled: true, byLogin: true, frame: true, path: '/framed'},
    {id: 'below', what: 'a form below the fold (Login\'s fill leaves it alone)', filled: true, byLogin: true,
     loginFills: false, body: () => `<div style="height:2000px"></div>${kForm}`},
    {id: 'frame-below', what: 'a same-origin frame below the fold', filled: true, frame: true,
     body: () => `<div style="height:2000px"></div>${framed('/login')}`},
    {id: 'floating-label', what: 'a label laid over its field', filled: true,
     body: () => `<form><div style="position:relative"><input id="user" autocomplete="username">
<label for="user" style="position:absolute;left:4px;top:4px;pointer-events:none">User</label></div>
<input id="password" type="password"></form>`},
    {id: 'eye-button', what: 'a button over the end of the password field', filled: true,
     body: () => `<form><input id="user"><span style="position:relative;display:inline-block">
<input id="password" type="password" style="width:160px"><button type="button"
 style="position:absolute;right:0;top:0;width:28px;height:100%">&#128065;</button></span></form>`},
];

const pathOf = row => row.path || `/seen/${row.id}`;

// A Login's account for each page tried by Login, so that the Login opens
// exactly the page that is loaded.
const loginName = row => `Login ${row.id}`;

describe('only what a person sees is filled', {timeout: 120000}, () => {
    let scene;
    let pages;
    let keeper;
    let chromium;

    before(async () => {
        scene = await Scene.start({
            Browser: Chromium,
            morePages: other => ({
                '/below': page('Sign in below', `<div style="height:1000px"></div>${kForm}`),
                ...Object.fromEntries(kRows.filter(row => row.body)
                                          .map(row => [pathOf(row), page(row.what, row.body(other))])),
            }),
            accounts: served => [
                {name: 'Bank', url: `${served.here}/login`, user: 'alice', password: kPassword},
                ...kRows.filter(row => row.byLogin)
                    .map(row => ({name: loginName(row), url: `${served.here}${pathOf(row)}`, user: 'alice',
                                  password: kPassword})),
            ],
        });
        ({pages, keeper, browser: chromium} = scene);
    });

    after(() => scene?.stop());

    const frameOf = row => (row.frame ? '#frame' : null);

    // Waits until the page has made its form and ended its transitions, as a
    // person would before asking for a fill.
    async function settled(row) {
        const frame = row.frame ? await (await chromium.page.$('#frame')).contentFrame() : chromium.page.mainFrame();
        await chromium.waitFor(() => frame.evaluate(() => Boolean(document.getElementById('password')) &&
                                                           document.getAnimations().length === 0),
                               'the page to make its form');
        if (row.shown) {
            await chromium.waitFor(() => frame.evaluate(row.shown), 'the page to show its form');
        }
    }

    async function assertNothingFilled(row) {
        const fields = await chromium.fields(frameOf(row));
        assert.equal(fields.user, '');
        assert.equal(fields.password, '');
    }

    // A click in the popup on the first account, and what the popup then says.
    async function clickFirstAccount() {
        const popup = await chromium.openPopup();
        await (await popup.$('li button')).click();
        let said = '';
        await chromium.waitFor(async () => {
            said = await popup.$eval('#outcome', outcome => outcome.textContent).catch(() => 'closed');
            return said !== '' && said !== 'Filling…';
        }, 'the popup to tell the outcome');
        if (said !== 'closed') {
            await popup.close();
        }
        return said;
    }

    // What Login does: the desktop opens the account's page in a new tab, the
    // only tab a Login's fill may go to.
    async function loginAndLoad(row) {
        await chromium.open(keeper.login(loginName(row)), {expectAsk: false});
    }

    for (const row of kRows) {
        test(`the shortcut and a click ${row.filled ? 'fill' : 'leave alone'} ${row.what}`, async () => {
            await chromium.load(`${pages.here}${pathOf(row)}`, {expectAsk: false});
            await settled(row);
            await chromium.pressShortcut();
            if (row.filled) {
                assert.equal((await chromium.waitForFilled(frameOf(row))).password, kPassword);
                return;
            }
            const said = await clickFirstAccount();
            assert.match(said, row.reason || new RegExp(`^${kHidden}$`));
            await assertNothingFilled(row);
        });
    }

    // Rows that fill come first: each uses up its own Login, and one left
    // unused by a page that fills nothing then meets no form it could fill.
    const byLogin = kRows.filter(row => row.byLogin);
    const fillsByLogin = row => row.filled && row.loginFills !== false;
    for (const row of [...byLogin.filter(fillsByLogin), ...byLogin.filter(row => !fillsByLogin(row))]) {
        test(`a Login's fill ${fillsByLogin(row) ? 'fills' : 'leaves alone'} ${row.what}`, async () => {
            await loginAndLoad(row);
            if (fillsByLogin(row)) {
                assert.equal((await chromium.waitForFilled(frameOf(row))).password, kPassword);
                return;
            }
            await settled(row);
            // The popup's answer comes after any answer to the page asked before it.
            await (await chromium.openPopup()).close();
            await assertNothingFilled(row);
        });
    }
});
