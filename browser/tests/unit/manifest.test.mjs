import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {extensionFolder} from './dom-stub.mjs';

function readManifest(folder) {
    return JSON.parse(fs.readFileSync(path.join(folder, 'manifest.json'), 'utf8'));
}

// The source manifest, and the two the build makes of it (cmake/Packaging.cmake),
// which the build names in the environment; a run by hand without them checks
// the source alone.
const source = readManifest(extensionFolder);
const extensionId = fs.readFileSync(path.join(extensionFolder, 'ID'), 'utf8').trim();
const built = Object.fromEntries(['chromium', 'firefox'].map(browser => {
    const folder = process.env[`LEDGERKEEPER_${browser.toUpperCase()}_EXTENSION`];
    return [browser, folder ? {folder, manifest: readManifest(folder)} : null];
}));
const unbuilt = {skip: !built.chromium || !built.firefox ? 'the build names no extension folders' : false};

// Chromium's id of an extension: the first 16 bytes of the SHA-256 of its
// public key, each hexadecimal digit written as a letter from a to p.
function chromiumIdOf(publicKeyBase64) {
    const digest = crypto.createHash('sha256').update(Buffer.from(publicKeyBase64, 'base64')).digest('hex');
    return [...digest.slice(0, 32)].map(digit => String.fromCharCode(97 + parseInt(digit, 16))).join('');
}

test('manifest: the key gives the id that the host accepts', () => {
    assert.match(extensionId, /^[a-p]{32}$/);
    assert.equal(chromiumIdOf(source.key), extensionId);
    assert.ok(crypto.createPublicKey({key: Buffer.from(source.key, 'base64'), format: 'der', type: 'spki'}));
});

test('manifest: one source holds what either browser needs', () => {
    assert.equal(source.manifest_version, 3);
    assert.equal(source.browser_specific_settings.gecko.id, 'ledgerkeeper@ledgerkeeper.org');
    assert.equal(source.background.service_worker, 'background.js');
    assert.deepEqual(source.background.scripts, ['background.js']);
    assert.equal(source.background.type, 'module');
});

test('manifest: Chromium\'s runs the service worker, with the key that fixes its id', unbuilt, () => {
    const {manifest} = built.chromium;
    assert.deepEqual(manifest.background, {service_worker: 'background.js', type: 'module'});
    assert.equal(manifest.key, source.key);
    assert.equal(manifest.browser_specific_settings, undefined);
});

test('manifest: Firefox\'s runs a background script, with its add-on id and no Chromium key', unbuilt, () => {
    const {manifest} = built.firefox;
    assert.deepEqual(manifest.background, {scripts: ['background.js'], type: 'module'});
    assert.deepEqual(manifest.browser_specific_settings, source.browser_specific_settings);
    assert.equal(manifest.key, undefined);
});

test('manifest: each browser\'s is the source but for those keys', unbuilt, () => {
    const rest = ({key, browser_specific_settings, background, ...others}) => others;
    for (const browser of ['chromium', 'firefox']) {
        assert.deepEqual(rest(built[browser].manifest), rest(source), browser);
    }
});

test('manifest: asks for no more than it uses', () => {
    assert.deepEqual([...source.permissions].sort(), ['activeTab', 'nativeMessaging', 'storage', 'webNavigation']);
    assert.equal(source.host_permissions, undefined);
    assert.equal(source.externally_connectable, undefined);
    assert.equal(source.web_accessible_resources, undefined);
});

test('manifest: the content script runs in top frames of web pages only', () => {
    const [script] = source.content_scripts;
    assert.equal(source.content_scripts.length, 1);
    assert.deepEqual(script.matches, ['http://*/*', 'https://*/*']);
    assert.equal(script.all_frames, false);
});

// Chromium leaves Ctrl+Shift+L unbound (it keeps the key); Alt+Shift+L it binds
// in a fresh profile (the end-to-end test BrowserExtension.Chromium looks).
test('manifest: the shortcut is Alt+Shift+L, Option+Shift+L on a Mac', () => {
    assert.deepEqual(source.commands['fill-best-match'].suggested_key, {default: 'Alt+Shift+L', mac: 'Alt+Shift+L'});
});

// Every file it names, in the source and in each folder the build made.
test('manifest: every file it names is there', () => {
    const named = [source.background.service_worker, ...source.content_scripts[0].js, source.action.default_popup,
                   ...Object.values(source.icons), ...Object.values(source.action.default_icon)];
    const folders = [extensionFolder, ...Object.values(built).filter(Boolean).map(({folder}) => folder)];
    for (const folder of folders) {
        for (const file of named) {
            assert.ok(fs.existsSync(path.join(folder, file)), path.join(folder, file));
        }
    }
});
