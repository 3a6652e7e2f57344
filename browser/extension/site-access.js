// Whether the extension may read the pages of websites. Chromium grants that
// with the install; Firefox leaves it to the user, and does not grant it to an
// extension it finds installed (as Debian's package installs it) in a profile
// made before: the content script then never runs and nothing is filled. The
// toolbar button says so, and the popup asks for it with one click.

// The pages the content script is declared for: the access asked for is that.
export const kSiteOrigins = ['http://*/*', 'https://*/*'];

// What the toolbar button shows while the access is missing.
export const kNoAccessBadge = '!';
export const kNoAccessTitle = 'LedgerKeeper may not read websites yet: click to allow it';

// What the popup says meanwhile.
export const kNoAccessNotice = {
    state: 'no-site-access',
    title: 'LedgerKeeper may not read websites',
    detail: 'Without that it cannot find login forms or fill them. Allow it once; then reload the page.',
    action: 'allow-sites',
};

export function hasSiteAccess(permissions) {
    return permissions.contains({origins: kSiteOrigins});
}

// Only from the user's click itself: a browser grants nothing else.
export function askForSiteAccess(permissions) {
    return permissions.request({origins: kSiteOrigins});
}

// The toolbar button for every tab: marked while the access is missing.
export async function showSiteAccess(action, permissions, defaultTitle) {
    const granted = await hasSiteAccess(permissions);
    await Promise.all([action.setBadgeText({text: granted ? '' : kNoAccessBadge}),
                       action.setTitle({title: granted ? defaultTitle : kNoAccessTitle})]);
    return granted;
}
