// Headless Chromium with the extension loaded, in a user-data folder of its
// own, and the ways a person reaches the extension: the page load, the
// toolbar popup and the keyboard shortcut.

import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {kStopReloading} from './login-pages.mjs';

// puppeteer-core lives where the build installed the test's packages.
const modules = path.resolve(process.env.LEDGERKEEPER_BROWSER_TEST_MODULES || path.join(path.dirname(fileURLToPath(import.meta.url)), '..'));
const puppeteer = createRequire(path.join(modules, 'package.json'))('puppeteer-core');

// The extension as the build made it for a browser ('CHROMIUM' or 'FIREFOX'),
// with that browser's manifest; the source folder's manifest is the one both
// are made from, and no browser loads it as it is.
export function builtExtension(browser) {
    const variable = `LEDGERKEEPER_${browser}_EXTENSION`;
    const folder = process.env[variable];
    if (!folder || !fs.existsSync(path.join(folder, 'manifest.json'))) {
        throw new Error(`${variable} names no extension folder of the build (${folder}): build the project first`);
    }
    return path.resolve(folder);
}
export const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

// Every wait is bounded: a test fails within its limits rather than hang.
export const kWaitMs = 15000;

// The test sites' names (bank.test and its subdomains) lead to the pages served
// here on 127.0.0.1.
const kFlags = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage',
                '--host-resolver-rules=MAP bank.test 127.0.0.1, MAP *.bank.test 127.0.0.1'];

export class Chromium {
    static async start(ledgerKeeper) {
        const self = new Chromium();
        self.profile = path.join(ledgerKeeper.root, 'chromium');
        fs.mkdirSync(self.profile);
        ledgerKeeper.setUpBrowser(self.profile);
        self.browser = await puppeteer.launch({
            executablePath: chromiumPath,
            headless: true,
            pipe: true,
            enableExtensions: [builtExtension('CHROMIUM')],
            args: [...kFlags, `--user-data-dir=${self.profile}`],
            env: ledgerKeeper.env,
            timeout: 30000,
        });
        try {
            self.worker = await self.extensionWorker();
            // Notes each question a content script asks, so that a test knows
            // when the extension has looked at a page.
            await self.worker.evaluate(() => {
                globalThis.asked = [];
                chrome.runtime.onMessage.addListener((message, sender) => {
                    globalThis.asked.push({kind: message.kind, url: sender.url});
                });
            });
            [self.page] = await self.browser.pages();
        } catch (error) {
            await self.stop();
            throw error;
        }
        return self;
    }

    // The extension's service worker once its extension API is there: a
    // worker that is still starting (or was started over) has none yet.
    async extensionWorker() {
        let worker = null;
        await this.waitFor(async () => {
            const target = this.browser.targets().find(
                t => t.type() === 'service_worker' && t.url().endsWith('/background.js'));
            try {
                worker = target ? await target.worker() : null;
                return Boolean(worker) && (await worker.evaluate(() => typeof chrome === 'object' &&
                                                                       typeof chrome.runtime?.onMessage === 'object'));
            } catch (notReady) {
                return false;
            }
        }, 'the extension\'s service worker');
        return worker;
    }

    async stop() {
        const browser = this.browser;
        this.browser = null;
        if (browser) {
            await browser.close();
        }
    }

    async asked(kind, url) {
        return this.worker.evaluate((kind, url) => globalThis.asked.filter(a => a.kind === kind && a.url === url).length,
                                    kind, url);
    }

    // How many questions content scripts have asked so far, and whether one
    // of them since then was this one.
    async askCount() {
        return this.worker.evaluate(() => globalThis.asked.length);
    }

    async askedSince(count, kind, url) {
        return this.worker.evaluate((count, kind, url) => globalThis.asked.slice(count).some(
            a => a.kind === kind && a.url === url), count, kind, url);
    }

    // Opens an address in a new tab, as the desktop's opener does with the
    // address a Login hands it, and looks at that tab from then on; the tab
    // looked at before is closed unless it is to be kept. Waits until the
    // extension has asked whether a Login sent the user there.
    async open(url, {expectAsk = true, keepPrevious = false} = {}) {
        const count = await this.askCount();
        const previous = this.page;
        this.page = await this.browser.newPage();
        await this.page.goto(url, {waitUntil: 'load', timeout: kWaitMs});
        if (!keepPrevious) {
            await previous.close();
        }
        if (expectAsk) {
            await this.waitFor(() => this.askedSince(count, 'launched', this.page.url()),
                               `the launch question for ${this.page.url()}`);
        }
        return this.page;
    }

    // Closes a tab whose page reloads itself. Chromium may never close a tab
    // while a reload is being committed, so the page is told to stop and its
    // last load let finish first.
    async closeReloading(tab) {
        await tab.setCookie({name: kStopReloading, value: '1', url: tab.url()});
        await tab.waitForNetworkIdle({idleTime: 500, timeout: kWaitMs});
        await tab.close();
    }

    // Loads a page, and waits until the extension has asked whether a Login
    // sent the user there (once per load).
    async load(url, {expectAsk = true} = {}) {
        const before = await this.asked('launched', url);
        await this.page.goto(url, {waitUntil: 'load', timeout: kWaitMs});
        if (expectAsk) {
            await this.waitFor(async () => (await this.asked('launched', url)) > before, `the launch question for ${url}`);
        }
    }

    async waitFor(condition, what) {
        const deadline = Date.now() + kWaitMs;
        while (!(await condition())) {
            if (Date.now() > deadline) {
                throw new Error(`gave up waiting for ${what}`);
            }
            await new Promise(resolve => setTimeout(resolve, 25));
        }
    }

    // The values of the fields of the page (or of its frame) and the events
    // the page saw.
    async fields(frameSelector = null) {
        const frame = frameSelector ? await (await this.page.$(frameSelector)).contentFrame() : this.page.mainFrame();
        return frame.evaluate(() => ({
            user: document.getElementById('user')?.value ?? null,
            password: document.getElementById('password')?.value ?? null,
            seen: window.seen,
        }));
    }

    // A page that is still on its way through redirects has no fields yet.
    async waitForFilled(frameSelector = null) {
        const filled = async () => {
            try {
                return Boolean((await this.fields(frameSelector)).password);
            } catch (navigating) {
                return false;
            }
        };
        await this.waitFor(filled, 'the form to be filled');
        return this.fields(frameSelector);
    }

    // The toolbar popup over the current page, once it has listed what it has.
    // Its answer also passes through every answer to the page asked before it,
    // so a fill that was coming has come by then.
    async openPopup() {
        await this.page.bringToFront();
        await this.worker.evaluate(() => chrome.action.openPopup());
        const target = await this.browser.waitForTarget(t => t.url().endsWith('/popup.html'), {timeout: kWaitMs});
        const popup = await target.asPage();
        await popup.waitForSelector('body[data-state]', {timeout: kWaitMs});
        return popup;
    }

    // What the extension's toolbar button shows on the current page's tab.
    async toolbarButton() {
        await this.page.bringToFront();
        return this.worker.evaluate(async () => {
            const [tab] = await chrome.tabs.query({active: true, lastFocusedWindow: true});
            return {badge: await chrome.action.getBadgeText({tabId: tab.id}),
                    title: await chrome.action.getTitle({tabId: tab.id})};
        });
    }

    // The state LedgerKeeper's host reports right now ("ready", "locked"...).
    async hostState() {
        return this.worker.evaluate(() => new Promise(resolve => chrome.runtime.sendNativeMessage(
            'org.ledgerkeeper.host', {id: 1, type: 'status'}, answer => resolve(answer ? answer.state : null))));
    }

    async popupText(popup) {
        return popup.evaluate(() => document.body.innerText);
    }

    // The keyboard shortcuts that Chromium bound for the extension's
    // commands, by command ('' where it bound none).
    async shortcuts() {
        const commands = await this.worker.evaluate(() => chrome.commands.getAll());
        return Object.fromEntries(commands.map(command => [command.name, command.shortcut]));
    }

    // What Chromium's extensions page says of the extension's manifest: its
    // install warnings, and the manifest errors that it notes in developer
    // mode only (where a key Chromium does not take shows). Developer mode is
    // turned on and the extension loaded again to have them; that ends the
    // service worker this object drives, so this is a test's last look.
    async manifestWarnings() {
        const id = new URL(this.worker.url()).host;
        const page = await this.browser.newPage();
        try {
            await page.goto('chrome://extensions', {waitUntil: 'load', timeout: kWaitMs});
            // The reload answers once the manifest has been read again.
            await page.evaluate(id => new Promise(resolve => {
                chrome.developerPrivate.updateProfileConfiguration({inDeveloperMode: true}, () => {
                    chrome.developerPrivate.reload(id, {failQuietly: true}, resolve);
                });
            }), id);
            this.worker = null;
            return await page.evaluate(id => new Promise(resolve => {
                chrome.developerPrivate.getExtensionInfo(id, info => resolve(
                    [...info.installWarnings.map(warning => warning.message),
                     ...info.manifestErrors.map(error => `${error.manifestKey}: ${error.message}`)]));
            }), id);
        } finally {
            await page.close();
        }
    }

    // The keyboard shortcut, as the browser delivers it to the extension.
    async pressShortcut() {
        await this.worker.evaluate(async () => {
            const [tab] = await chrome.tabs.query({active: true});
            chrome.commands.onCommand.dispatch('fill-best-match', tab);
        });
    }
}
