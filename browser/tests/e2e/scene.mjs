// What one group of end-to-end tests stands on: login pages served here, a
// store holding the group's accounts, a browser with the extension on that
// store, and for a protected store, when asked, its window running unlocked.

import {Desktop} from './desktop.mjs';
import {LedgerKeeper} from './ledgerkeeper.mjs';
import {LoginPages} from './login-pages.mjs';

export class Scene {
    // `accounts(pages)` gives the accounts to add; `master` protects the store
    // after the browser is set up, since a protected store asks for its master
    // password before any command, browser-setup included.
    // `morePages` serves pages beside the usual login pages (see LoginPages).
    static async start({accounts, Browser, master, unlockedWindow = false, morePages}) {
        const scene = new Scene();
        try {
            scene.pages = await new LoginPages(morePages).start();
            scene.keeper = new LedgerKeeper();
            for (const account of accounts(scene.pages)) {
                scene.keeper.add(account);
            }
            scene.browser = await Browser.start(scene.keeper);
            if (master) {
                scene.keeper.protect(master);
            }
            if (unlockedWindow) {
                scene.desktop = await Desktop.start(scene.keeper);
                await scene.desktop.startUnlocked(master);
            }
        } catch (error) {
            await scene.stop();
            throw error;
        }
        return scene;
    }

    async stop() {
        await this.browser?.stop();
        this.desktop?.stop();
        await this.pages?.stop();
        this.keeper?.remove();
    }
}
