// The sites the user answered "Never for this site" for: no offer to keep a
// login is made there again. Only the origin is kept ("https://bank.example"),
// in the extension's local storage; nothing of the login.

const kKey = 'neverOfferOrigins';

export class NeverSites {
    // `area`: the storage area (chrome.storage.local), or a stand-in for a test.
    constructor(area) {
        this.area = area;
    }

    async origins() {
        const stored = await this.area.get(kKey);
        return Array.isArray(stored[kKey]) ? stored[kKey] : [];
    }

    async has(origin) {
        return (await this.origins()).includes(origin);
    }

    async add(origin) {
        const origins = await this.origins();
        if (!origins.includes(origin)) {
            await this.area.set({[kKey]: [...origins, origin]});
        }
    }
}
