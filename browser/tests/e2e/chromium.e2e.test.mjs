// The extension as a fresh Chromium profile takes it from the build: its
// keyboard shortcut bound (Chromium leaves a suggested key unbound when it
// keeps that key for itself), and its manifest read without a warning.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {builtExtension, Chromium} from './chromium.mjs';
import {LedgerKeeper} from './ledgerkeeper.mjs';

describe('Chromium', {timeout: 120000}, () => {
    const manifest = JSON.parse(fs.readFileSync(path.join(builtExtension('CHROMIUM'), 'manifest.json'), 'utf8'));
    let keeper;
    let chromium;

    before(async () => {
        keeper = new LedgerKeeper();
        chromium = await Chromium.start(keeper);
    });

    after(async () => {
        await chromium?.stop();
        keeper?.remove();
    });

    test('a fresh profile binds the shortcut that fills the best match', async () => {
        const suggested = manifest.commands['fill-best-match'].suggested_key.default;
        assert.equal((await chromium.shortcuts())['fill-best-match'], suggested);
    });

    test('the manifest loads without a warning', async () => {
        assert.deepEqual(await chromium.manifestWarnings(), []);
    });
});
