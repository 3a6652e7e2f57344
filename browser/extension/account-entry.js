// One account as the popup lists it. An account whose file is not protected
// (in a protected store, a scrambled file that anyone who can write the data
// folder may have put there) is marked as the window's and the command-line
// tool's lists mark it, so that a click on it is a choice made knowingly: the
// host never fills it by itself.

export const kNotProtectedMark = '(not protected)';

const kNotProtectedHint = 'This account\u2019s file is only scrambled, not protected: anyone who can write to the ' +
    'data folder may have put it there. It is filled only when you click it.';

// The fields the popup needs of an account in the host's "match" answer.
export function listedAccount({key, name, user, notProtected}) {
    return {key, name, user, notProtected: notProtected === true};
}

// The texts the popup shows for an account: its name, the mark beside it (empty
// for a protected account), its user name and the hint on hovering.
export function accountLabel(account) {
    const notProtected = account.notProtected === true;
    return {
        name: String(account.name ?? ''),
        mark: notProtected ? kNotProtectedMark : '',
        user: account.user || '(no user name)',
        hint: notProtected ? kNotProtectedHint : '',
    };
}
