// Opens one address in a new tab of a Firefox that is already running, over
// WebDriver BiDi, and prints the login form's fields as JSON once the password
// is filled, or as they are when the wait ends: the caller judges them.
//
//   node open-in-firefox.mjs ws://127.0.0.1:PORT ADDRESS
//
// The caller started Firefox itself (with the profile and add-ons it chose),
// so this only connects, and leaves Firefox running when it is done.

import {createRequire} from 'node:module';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

// puppeteer-core lives where the build installed the test's packages.
const modules = path.resolve(process.env.LEDGERKEEPER_BROWSER_TEST_MODULES ||
                             path.join(path.dirname(fileURLToPath(import.meta.url)), '..'));
const puppeteer = createRequire(path.join(modules, 'package.json'))('puppeteer-core');

// Every wait is bounded: the caller fails rather than hang.
const kWaitMs = 15000;

const [endpoint, address] = process.argv.slice(2);
if (!endpoint || !address) {
    console.error('usage: open-in-firefox.mjs WEBDRIVER-BIDI-URL ADDRESS');
    process.exit(2);
}

const browser = await puppeteer.connect({browserWSEndpoint: `${endpoint}/session`, protocol: 'webDriverBiDi'});
try {
    const page = await browser.newPage();
    await page.goto(address, {waitUntil: 'load', timeout: kWaitMs});
    try {
        await page.waitForFunction(() => document.getElementById('password').value !== '', {timeout: kWaitMs});
    } catch (error) {
        if (error.name !== 'TimeoutError') {
            throw error;
        }
    }
    const fields = await page.evaluate(() => ({
        user: document.getElementById('user').value,
        password: document.getElementById('password').value,
    }));
    console.log(JSON.stringify(fields));
} finally {
    await browser.disconnect();
}
