// A throw-away LedgerKeeper for one test: its own product folder and its own
// runtime folder (where Login leaves its launch records), driven through
// ledgerkeeper-cli as a user would.

import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const cliPath = process.env.LEDGERKEEPER_CLI || 'ledgerkeeper-cli';

export class LedgerKeeper {
    constructor() {
        this.root = fs.mkdtempSync(path.join(os.tmpdir(), 'lk-browser-'));
        this.env = {
            ...process.env,
            LEDGERKEEPER_HOME: path.join(this.root, 'home'),
            XDG_RUNTIME_DIR: path.join(this.root, 'run'),
            XDG_CACHE_HOME: path.join(this.root, 'cache'),
            HOME: this.root,
        };
        fs.mkdirSync(this.env.XDG_RUNTIME_DIR, {mode: 0o700});
    }

    // Secrets go through standard input, never the command line.
    cli(args, input = '') {
        return execFileSync(cliPath, args, {env: this.env, input, encoding: 'utf8', timeout: 30000});
    }

    add({name, url, user, password}) {
        this.cli(['add', '--name', name, '--url', url, '--user', user, '--password-stdin', '--yes'], `${password}\n`);
    }

    setTwoFactorSecret(name, secret) {
        this.cli(['edit', name, '--totp-stdin'], `${secret}\n`);
    }

    // A protected store's Login asks for the master password first. Only a
    // Login whose page the desktop opened lets the page be filled without a
    // click, and only in the tab that starts at the address it opened: the
    // opener here writes down the address it was handed, which Login returns
    // for the test to open as a desktop's opener would. Login hands the address
    // on and returns without waiting for the opener, so its note is waited for.
    login(name, master = null) {
        const opener = path.join(this.root, 'opener');
        const opened = path.join(this.root, 'opened');
        if (!fs.existsSync(opener)) {
            fs.mkdirSync(opener);
            fs.writeFileSync(path.join(opener, 'xdg-open'),
                             '#!/bin/sh\nprintf \'%s\' "$1" > "$LK_TEST_OPENED.part" && mv "$LK_TEST_OPENED.part" "$LK_TEST_OPENED"\n',
                             {mode: 0o755});
        }
        fs.rmSync(opened, {force: true});
        const env = {...this.env, PATH: `${opener}${path.delimiter}${this.env.PATH ?? ''}`, LK_TEST_OPENED: opened};
        const args = master === null ? ['login', name] : ['--master-stdin', 'login', name];
        execFileSync(cliPath, args, {env, input: master === null ? '' : `${master}\n`, encoding: 'utf8', timeout: 30000});
        const deadline = Date.now() + 20000;
        while (!fs.existsSync(opened)) {
            if (Date.now() > deadline) {
                throw new Error(`the opener was handed no address by "login ${name}"`);
            }
            Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 20);
        }
        return fs.readFileSync(opened, 'utf8');
    }

    setUrl(name, url) {
        this.cli(['edit', name, '--url', url, '--yes']);
    }

    protect(master) {
        this.cli(['--master-stdin', 'protect'], `${master}\n${master}\n`);
    }

    // The host manifest in a Chromium user-data folder, as a user would set it up.
    setUpBrowser(profile) {
        return this.cli(['browser-setup', '--browser', 'chromium', '--profile', profile]);
    }

    remove() {
        fs.rmSync(this.root, {recursive: true, force: true});
    }
}

