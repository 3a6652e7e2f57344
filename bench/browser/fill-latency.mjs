// How long the extension takes, with LedgerKeeper's real host, from a page's
// load to its filled login form after a Login, and from opening the popup to
// its list; over a store of a few accounts and one of 10,000.
//
//   node bench/browser/fill-latency.mjs [--loads N] [--counts 6,10000]
//
// Needs LEDGERKEEPER_CLI (the build's ledgerkeeper-cli), LEDGERKEEPER_BENCH_STORE
// (the build's ledgerkeeper-make-bench-store) and LEDGERKEEPER_BROWSER_TEST_MODULES
// (where the build installed puppeteer-core), as `make bench-browser` sets them.

import {execFileSync} from 'node:child_process';

import {Chromium} from '../../browser/tests/e2e/chromium.mjs';
import {LedgerKeeper} from '../../browser/tests/e2e/ledgerkeeper.mjs';
import {LoginPages} from '../../browser/tests/e2e/login-pages.mjs';

function option(name, fallback) {
    const at = process.argv.indexOf(name);
    return at > 0 ? process.argv[at + 1] : fallback;
}

const loads = Number(option('--loads', '20'));
const counts = option('--counts', '6,10000').split(',').map(Number);

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function summary(values) {
    return `median ${median(values).toFixed(1)} ms, min ${Math.min(...values).toFixed(1)}, max ${Math.max(...values).toFixed(1)}`;
}

async function measure(count) {
    const pages = await new LoginPages().start();
    const keeper = new LedgerKeeper();
    execFileSync(process.env.LEDGERKEEPER_BENCH_STORE, [keeper.env.LEDGERKEEPER_HOME, String(count)]);
    keeper.add({name: 'Bench Bank', url: `${pages.here}/login`, user: 'alice', password: 'bench-Pa55'});
    const chromium = await Chromium.start(keeper);
    try {
        const fromLoad = [];
        const fromFirstByte = [];
        for (let i = 0; i <= loads; ++i) {
            keeper.login('Bench Bank');
            await chromium.load(`${pages.here}/login`);
            await chromium.waitForFilled();
            const times = await chromium.page.evaluate(() => {
                const navigation = performance.getEntriesByType('navigation')[0];
                return {filled: window.filledAt, load: navigation.loadEventStart, firstByte: navigation.responseStart};
            });
            if (i > 0) {  // the first load also starts the host
                fromLoad.push(times.filled - times.load);
                fromFirstByte.push(times.filled - times.firstByte);
            }
        }
        const listing = [];
        const ready = [];
        for (let i = 0; i <= loads; ++i) {
            const popup = await chromium.openPopup();
            if (i > 0) {
                listing.push(await popup.evaluate(() => performance.getEntriesByName('ledgerkeeper-listed')[0].startTime));
                ready.push(await popup.evaluate(() => performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd));
            }
            await popup.close();
        }
        console.log(`${count} accounts, ${loads} loads:`);
        console.log(`  page load to filled form:       ${summary(fromLoad)}`);
        console.log(`  first byte to filled form:      ${summary(fromFirstByte)}`);
        console.log(`  popup opened to its list shown: ${summary(listing)}`);
        console.log(`  of which the popup's own page:  ${summary(ready)}`);
    } finally {
        await chromium.stop();
        await pages.stop();
        keeper.remove();
    }
}

for (const count of counts) {
    await measure(count);
}
