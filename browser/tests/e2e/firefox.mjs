// Headless Firefox (ESR) with the extension installed as a temporary add-on,
// driven over WebDriver BiDi. Firefox finds the host manifest in the user's
// own folder under HOME, which the throw-away LedgerKeeper points elsewhere.

import {createRequire} from 'node:module';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {builtExtension, kWaitMs} from './chromium.mjs';

const modules = path.resolve(process.env.LEDGERKEEPER_BROWSER_TEST_MODULES || path.join(path.dirname(fileURLToPath(import.meta.url)), '..'));
const puppeteer = createRequire(path.join(modules, 'package.json'))('puppeteer-core');

export const firefoxPath = process.env.FIREFOX || '/usr/bin/firefox-esr';

export class Firefox {
    static async start(ledgerKeeper) {
        const self = new Firefox();
        ledgerKeeper.cli(['browser-setup', '--browser', 'firefox']);
        self.browser = await puppeteer.launch({
            browser: 'firefox',
            protocol: 'webDriverBiDi',
            executablePath: firefoxPath,
            headless: true,
            env: ledgerKeeper.env,
            timeout: 30000,
        });
        try {
            await self.browser.installExtension(builtExtension('FIREFOX'));
        } catch (error) {
            await self.stop();
            throw error;
        }
        return self;
    }

    async stop() {
        const browser = this.browser;
        this.browser = null;
        if (browser) {
            await browser.close();
        }
    }

    async open(url) {
        const page = await this.browser.newPage();
        await page.goto(url, {waitUntil: 'load', timeout: kWaitMs});
        return page;
    }

    async fields(page) {
        return page.evaluate(() => ({
            user: document.getElementById('user').value,
            password: document.getElementById('password').value,
        }));
    }

    async waitForFilled(page) {
        await page.waitForFunction(() => document.getElementById('password').value !== '', {timeout: kWaitMs});
        return this.fields(page);
    }
}
