import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {extensionFolder} from './dom-stub.mjs';

const manifest = JSON.parse(fs.readFileSync(path.join(extensionFolder, 'manifest.json'), 'utf8'));
const extensionId = fs.readFileSync(path.join(extensionFolder, 'ID'), 'utf8').trim();

// Chromium's id of an extension: the first 16 bytes of the SHA-256 of its
// public key, each hexadecimal digit written as a letter from a to p.
function chromiumIdOf(publicKeyBase64) {
    const digest = crypto.createHash('sha256').update(Buffer.from(publicKeyBase64, 'base64')).digest('hex');
    return [...digest.slice(0, 32)].map(digit => String.fromCharCode(97 + parseInt(digit, 16))).join('');
}

test('manifest: the key gives the id that the host accepts', () => {
    assert.match(extensionId, /^[a-p]{32}$/);
    assert.equal(chromiumIdOf(manifest.key), extensionId);
    assert.ok(crypto.createPublicKey({key: Buffer.from(manifest.key, 'base64'), format: 'der', type: 'spki'}));
});

test('manifest: one source for Chromium and Firefox', () => {
    assert.equal(manifest.manifest_version, 3);
    assert.equal(manifest.browser_specific_settings.gecko.id, 'ledgerkeeper@ledgerkeeper.org');
    // Chromium runs the service worker, Firefox the same file as a background script.
    assert.equal(manifest.background.service_worker, 'background.js');
    assert.deepEqual(manifest.background.scripts, ['background.js']);
    assert.equal(manifest.background.type, 'module');
});

test('manifest: asks for no more than it uses', () => {
    assert.deepEqual([...manifest.permissions].sort(), ['activeTab', 'nativeMessaging', 'webNavigation']);
    assert.equal(manifest.host_permissions, undefined);
    assert.equal(manifest.externally_connectable, undefined);
    assert.equal(manifest.web_accessible_resources, undefined);
});

test('manifest: the content script runs in top frames of web pages only', () => {
    const [script] = manifest.content_scripts;
    assert.equal(manifest.content_scripts.length, 1);
    assert.deepEqual(script.matches, ['http://*/*', 'https://*/*']);
    assert.equal(script.all_frames, false);
});

test('manifest: the shortcut is Ctrl+Shift+L', () => {
    assert.equal(manifest.commands['fill-best-match'].suggested_key.default, 'Ctrl+Shift+L');
});

test('manifest: every file it names is there', () => {
    const named = [manifest.background.service_worker, ...manifest.content_scripts[0].js, manifest.action.default_popup,
                   ...Object.values(manifest.icons), ...Object.values(manifest.action.default_icon)];
    for (const file of named) {
        assert.ok(fs.existsSync(path.join(extensionFolder, file)), file);
    }
});
