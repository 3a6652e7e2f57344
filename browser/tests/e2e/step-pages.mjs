// Login pages that ask in steps: the user name alone, then the password, then
// a code; and one page whose script swaps its steps without loading.

import {page} from './login-pages.mjs';

const kNameStep = page('Sign in: your name', `<form action="/password-step" method="post">
<label>E-mail or user name <input id="user" name="username" autocomplete="username"></label>
<button id="next">Next</button></form>`);

const kPasswordStep = next => page('Sign in: your password', `<form action="${next}" method="post">
<label>Password <input id="password" name="password" type="password" autocomplete="current-password"></label>
<button id="next">Sign in</button></form>`);

const kCodeStep = page('Sign in: your code', `<form action="/signed-in" method="post">
<label>Code <input id="code" autocomplete="one-time-code"></label><button id="next">Go</button></form>`);

// One page whose script swaps the name step for the password step, without loading.
const kSinglePageSteps = page('Sign in, one page', `<div id="step"><form>
<label>User name <input id="user" name="username" autocomplete="username"></label>
<button id="next" type="button">Next</button></form></div><script>
document.getElementById('next').addEventListener('click', () => {
    document.getElementById('step').innerHTML = '<form><label>Password <input id="password" type="password"></label>' +
        '<button type="button">Sign in</button></form>';
    history.pushState({}, '', '/single-page-steps/password');
});
</script>`);

// Every page above, by the path the tests load it at.
export const stepPages = () => ({
    '/name-step': kNameStep,
    '/password-step': kPasswordStep('/signed-in'),
    '/name-step-then-code': kNameStep.replace('/password-step', '/password-step-then-code'),
    '/password-step-then-code': kPasswordStep('/code-step'),
    '/code-step': kCodeStep,
    '/single-page-steps': kSinglePageSteps,
    '/signed-in': page('Signed in', ''),
});
