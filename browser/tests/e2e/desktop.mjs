// A virtual X display with a window manager, LedgerKeeper's window on it,
// and the keys a person types into it (xdotool).

import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {kWaitMs} from './chromium.mjs';

export const windowProgram = process.env.LEDGERKEEPER_WINDOW || 'ledgerkeeper';

function xdotool(env, args, seconds = 20) {
    return execFileSync('timeout', [String(seconds), 'xdotool', ...args], {env, encoding: 'utf8'}).trim();
}

// The names of the display's windows, to say what was there instead.
function windowNames(env) {
    let ids;
    try {
        ids = execFileSync('xdotool', ['search', '--name', '.'], {env, encoding: 'utf8'}).trim().split('\n');
    } catch (none) {
        return []; // xdotool fails when no window matches
    }
    return ids.map(id => {
        try {
            return execFileSync('xdotool', ['getwindowname', id], {env, encoding: 'utf8'}).trim();
        } catch (gone) {
            return '(gone)';
        }
    });
}

async function until(condition, what) {
    const deadline = Date.now() + kWaitMs * 2;
    while (!condition()) {
        if (Date.now() > deadline) {
            throw new Error(`gave up waiting for ${what}`);
        }
        await new Promise(resolve => setTimeout(resolve, 50));
    }
}

export class Desktop {
    static async start(ledgerKeeper) {
        const self = new Desktop();
        self.processes = [];
        // Xvfb picks a free display itself and tells it on the descriptor given.
        const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1024x768x24', '-nolisten', 'tcp'],
                           {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
        self.processes.push(xvfb);
        try {
            await self.startWindowManager(xvfb, ledgerKeeper);
        } catch (error) {
            self.stop();
            throw error;
        }
        return self;
    }

    async startWindowManager(xvfb, ledgerKeeper) {
        const self = this;
        const display = await new Promise((resolve, reject) => {
            let text = '';
            xvfb.stdio[3].on('data', chunk => {
                text += chunk;
                if (text.includes('\n')) {
                    resolve(`:${text.trim()}`);
                }
            });
            xvfb.on('exit', () => reject(new Error('Xvfb ended before it had a display')));
        });
        self.env = {...ledgerKeeper.env, DISPLAY: display, QT_QPA_PLATFORM: 'xcb', LEDGERKEEPER_UPDATE_URL: 'off',
                    XDG_CONFIG_HOME: path.join(ledgerKeeper.root, 'config')};
        if (self.env.ASAN_OPTIONS) {
            // The X keyboard library copies atom names with strndup from
            // replies that hold no terminating zero, which is allowed but
            // which AddressSanitizer's strict string checks take for an overflow.
            self.env.ASAN_OPTIONS += ':strict_string_checks=0';
        }
        self.processes.push(spawn('openbox', [], {env: self.env, stdio: 'ignore'}));
        // A window shown before the window manager has taken over the screen
        // can stay unmapped under it: the window starts only after.
        await until(() => {
            try {
                return execFileSync('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], {env: self.env, encoding: 'utf8'})
                    .includes('window id');
            } catch (notYet) {
                return false;
            }
        }, 'the window manager');
        self.runtimeFolder = path.join(ledgerKeeper.env.XDG_RUNTIME_DIR, 'ledgerkeeper');
        self.windowLog = path.join(ledgerKeeper.root, 'window.log');
    }

    // Starts the window on a protected store and types its master password
    // into the unlock dialog; returns once the window listens on its socket.
    async startUnlocked(master) {
        const log = fs.openSync(this.windowLog, 'w');
        this.processes.push(spawn(windowProgram, [], {env: this.env, stdio: ['ignore', log, log]}));
        fs.closeSync(log);
        this.typeIntoUnlockDialog(master);
        await until(() => fs.existsSync(this.runtimeFolder) &&
                              fs.readdirSync(this.runtimeFolder).some(name => name.endsWith('.sock')),
                    'the window\'s socket');
    }

    typeIntoUnlockDialog(master) {
        let dialog;
        try {
            // A sanitizer build on a busy machine takes its time to show the first window.
            dialog = xdotool(this.env, ['search', '--sync', '--onlyvisible', '--name', '^Unlock LedgerKeeper$'], 90)
                         .split('\n')[0];
        } catch (error) {
            throw new Error(`no unlock dialog among the windows ${JSON.stringify(windowNames(this.env))}; ` +
                            `the window said: ${fs.readFileSync(this.windowLog, 'utf8')}`);
        }
        xdotool(this.env, ['windowactivate', '--sync', dialog]);
        xdotool(this.env, ['type', '--delay', '20', master]);
        xdotool(this.env, ['key', 'Return']);
    }

    // The main window, brought to the front.
    activateMainWindow() {
        const main = xdotool(this.env, ['search', '--sync', '--onlyvisible', '--name', '^LedgerKeeper( - .*)?$'], 30)
                         .split('\n')[0];
        xdotool(this.env, ['windowactivate', '--sync', main]);
    }

    // Locks the running window (Ctrl+L), as a person stepping away does.
    lock() {
        this.activateMainWindow();
        xdotool(this.env, ['key', 'ctrl+l']);
    }

    // Unlocks a locked window: its Unlock button, then the master password.
    unlock(master) {
        this.activateMainWindow();
        xdotool(this.env, ['key', 'Return']);
        this.typeIntoUnlockDialog(master);
    }

    // Answers the window's question "Fill NAME into ORIGIN?" with one of its
    // buttons. Deny, the last, has the focus when the box opens; the others
    // stand before it.
    async answerFillQuestion(button) {
        const backwards = {'Allow once': 2, 'Always for this site': 1, 'Deny': 0}[button];
        let question;
        try {
            question = xdotool(this.env, ['search', '--sync', '--onlyvisible', '--name', '^LedgerKeeper - Fill$'], 60)
                           .split('\n')[0];
        } catch (error) {
            throw new Error(`no question about a fill among the windows ${JSON.stringify(windowNames(this.env))}`);
        }
        xdotool(this.env, ['windowactivate', '--sync', question]);
        for (let i = 0; i < backwards; ++i) {
            xdotool(this.env, ['key', 'shift+Tab']);
        }
        xdotool(this.env, ['key', 'space']);
    }

    // Answers the window's question about a login from the browser with one
    // of its buttons: "Save" (or "Update"), "Don't Save", and "Cancel", the
    // last, which has the focus when the box opens.
    async answerSaveLoginQuestion(button) {
        const backwards = {'Save': 2, 'Update': 2, 'Don\'t Save': 1, 'Cancel': 0}[button];
        let question;
        try {
            question = xdotool(this.env, ['search', '--sync', '--onlyvisible', '--name', '^LedgerKeeper - Save Login$'],
                               60).split('\n')[0];
        } catch (error) {
            throw new Error(`no question about a login among the windows ${JSON.stringify(windowNames(this.env))}`);
        }
        xdotool(this.env, ['windowactivate', '--sync', question]);
        for (let i = 0; i < backwards; ++i) {
            xdotool(this.env, ['key', 'shift+Tab']);
        }
        xdotool(this.env, ['key', 'space']);
    }

    stop() {
        for (const child of this.processes.reverse()) {
            child.kill();
        }
    }
}
