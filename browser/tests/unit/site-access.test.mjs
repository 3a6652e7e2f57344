import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {askForSiteAccess, kNoAccessBadge, kNoAccessTitle, kSiteOrigins, showSiteAccess} from '../../extension/site-access.js';
import {extensionFolder} from './dom-stub.mjs';

// A browser's permissions that grant the origins given, and record what was asked.
function permissionsGranting(granted) {
    return {
        asked: [],
        contains: async ({origins}) => origins.every(origin => granted.includes(origin)),
        request(what) {
            this.asked.push(what);
            return Promise.resolve(true);
        },
    };
}

function recordingAction() {
    return {
        shown: {},
        setBadgeText({text}) {
            this.shown.badge = text;
            return Promise.resolve();
        },
        setTitle({title}) {
            this.shown.title = title;
            return Promise.resolve();
        },
    };
}

test('site access: what is asked for is what the content script is declared for', () => {
    const manifest = JSON.parse(fs.readFileSync(path.join(extensionFolder, 'manifest.json'), 'utf8'));
    assert.deepEqual(kSiteOrigins, manifest.content_scripts[0].matches);
    const permissions = permissionsGranting([]);
    askForSiteAccess(permissions);
    assert.deepEqual(permissions.asked, [{origins: kSiteOrigins}]);
});

test('site access: the toolbar button is marked while any of it is missing', async () => {
    for (const [granted, badge, title] of [
        [[], kNoAccessBadge, kNoAccessTitle],
        [['https://*/*'], kNoAccessBadge, kNoAccessTitle],
        [kSiteOrigins, '', 'LedgerKeeper'],
    ]) {
        const action = recordingAction();
        assert.equal(await showSiteAccess(action, permissionsGranting(granted), 'LedgerKeeper'), badge === '');
        assert.deepEqual(action.shown, {badge, title}, `granted ${granted}`);
    }
});
