// A person sending a login form, and the extension's offer to keep it: on its
// toolbar button, and in its popup, where it is answered.

import assert from 'node:assert/strict';

import {kWaitMs} from './chromium.mjs';

// Types into the current page's fields as a person does, then sends the form
// the way given ('click' on its button, or 'enter' in its password field);
// `within` is a selector prefix (`pierce/` reaches into open shadow roots).
export async function sendForm(chromium, fields, how, within = '') {
    const tab = chromium.page;
    for (const [id, text] of Object.entries(fields)) {
        await tab.type(`${within}#${id}`, text);
    }
    const sent = tab.waitForNavigation({waitUntil: 'load', timeout: kWaitMs});
    if (how === 'enter') {
        await tab.focus(`${within}#password`);
        await tab.keyboard.press('Enter');
    } else {
        await tab.click(`${within}button`);
    }
    await sent;
}

// Waits until the current tab's toolbar button asks `question`.
export async function waitForOffer(chromium, question) {
    await chromium.waitFor(async () => (await chromium.toolbarButton()).title === question, `the offer "${question}"`);
    assert.equal((await chromium.toolbarButton()).badge, '+');
}

// The popup with its offer shown: the question and the user name checked.
export async function openOffer(chromium, question, user) {
    const popup = await chromium.openPopup();
    await popup.waitForSelector('#offer:not([hidden])', {timeout: kWaitMs});
    assert.equal(await popup.$eval('#offer-question', node => node.textContent), question);
    assert.equal(await popup.$eval('#offer-user', node => node.textContent), `User name: ${user}`);
    return popup;
}

// Presses the offer's Save (or Update) and gives what the popup said then,
// once it said something other than `before`. `meanwhile` runs once the click
// is made, before the popup is waited for: a question of the window, answered
// by a program that holds this process until it is done.
export async function pressAccept(popup, before = '', meanwhile = async () => {}) {
    await popup.click('#offer-accept');
    await meanwhile();
    await popup.waitForFunction(before => !['', before].includes(document.getElementById('outcome').textContent),
                                {timeout: 150000}, before);
    return popup.$eval('#outcome', node => node.textContent);
}
