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
    // click: the opener here takes the address and the test loads the page.
    login(name, master = null) {
        const opener = path.join(this.root, 'opener');
        if (!fs.existsSync(opener)) {
            fs.mkdirSync(opener);
            fs.writeFileSync(path.join(opener, 'xdg-open'), '#!/bin/sh\nexit 0\n', {mode: 0o755});
        }
        const env = {...this.env, PATH: `${opener}${path.delimiter}${this.env.PATH ?? ''}`};
        const args = master === null ? ['login', name] : ['--master-stdin', 'login', name];
        execFileSync(cliPath, args, {env, input: master === null ? '' : `${master}\n`, encoding: 'utf8', timeout: 30000});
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

