// Login pages served on 127.0.0.1, each recording the input and change events
// its fields receive, as a page's own scripts would see them.

import http from 'node:http';

const kRecorder = `<script>
window.seen = [];
for (const kind of ['input', 'change']) {
    document.addEventListener(kind, event => {
        window.seen.push(kind + ':' + event.target.id);
        if (event.target.id === 'password' && window.filledAt === undefined) {
            window.filledAt = performance.now();
        }
    }, true);
}
</script>`;

// The cookie that stops the page at /reloading from reloading itself.
export const kStopReloading = 'stop-reloading';

export const kForm = `<form action="/signed-in" method="post">
<label>User name <input id="user" name="user" autocomplete="username"></label>
<label>Password <input id="password" name="password" type="password"></label>
<button>Sign in</button>
</form>`;

export function page(title, body) {
    return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>${title}</title></head>
<body><h1>${title}</h1>${body}${kRecorder}</body></html>`;
}

// A login form two shadow roots deep, as web components build it; the page
// reads its fields back through `fieldValues()`.
const kShadowPage = page('Sign in, in components', `<login-box id="outer"></login-box><script>
const outer = document.getElementById('outer').attachShadow({mode: 'open'});
outer.innerHTML = '<p>Welcome back</p><login-fields id="inner"></login-fields>';
const inner = outer.getElementById('inner').attachShadow({mode: 'open'});
inner.innerHTML = '<form><label>User name <input id="user" autocomplete="username"></label>' +
    '<label>Password <input id="password" type="password"></label><button>Sign in</button></form>';
window.fieldValues = () => ({user: inner.getElementById('user').value,
                            password: inner.getElementById('password').value});
</script>`);

// Pages by path; `other` is the address of the second server, of another origin.
// A page given as a function is made for the host the browser asked for.
function pages(other) {
    return {
        '/login': page('Sign in', kForm),
        // The form is made by the page's script after it has loaded.
        '/late': page('Sign in later', `<div id="slot"></div><script>
setTimeout(() => { document.getElementById('slot').innerHTML = ${JSON.stringify(kForm)}; }, 200);
</script>`),
        // The form fades in: hidden at first, seen once its transition ends.
        '/fade': page('Sign in, fading in', `<style>#box { opacity: 0; transition: opacity 300ms; } #box.shown { opacity: 1; }</style>
<div id="box">${kForm}</div><script>
setTimeout(() => document.getElementById('box').classList.add('shown'), 100);
</script>`),
        '/framed': page('Framed here', '<iframe id="frame" src="/login" width="500" height="300"></iframe>'),
        '/cross-framed': page('Framed elsewhere', `<iframe id="frame" src="${other}/login" width="500" height="300"></iframe>`),
        '/shadow': kShadowPage,
        '/trap': page('Unseen form', `<form style="opacity:0"><input id="user"><input id="password" type="password"></form>`),
        // The step after the password: a box the page marks for the code, and
        // one it does not mark, beside a search box.
        '/code': page('Enter the code', `<form><label>Code <input id="code" autocomplete="one-time-code"></label>
<button>Go</button></form>`),
        '/step-two': page('Two-step', `<form><input id="search" type="search"></form>
<form><label>Code <input id="code" inputmode="numeric" maxlength="6"></label><button>Go</button></form>`),
        // A page that reloads itself every 300 ms, as a page of a subdomain may,
        // until the test sets the cookie that stops it.
        '/reloading': page('Sign in, again and again', `${kForm}<script>
if (!document.cookie.includes('${kStopReloading}=')) setTimeout(() => location.reload(), 300);</script>`),
        // A home page whose server sends the browser on, to a page that sends
        // it on to the login host.
        '/home': {redirect: '/welcome'},
        '/welcome': host => page('Welcome', '').replace(
            '<head>', `<head><meta http-equiv="refresh" content="0; url=http://login.${host}/login">`),
    };
}

export class LoginPages {
    // `morePages(other)` adds pages by path to both servers.
    constructor(morePages = () => ({})) {
        this.morePages = morePages;
    }

    async start() {
        this.servers = [http.createServer(), http.createServer()];
        await Promise.all(this.servers.map(server => new Promise(resolve => server.listen(0, '127.0.0.1', resolve))));
        [this.here, this.elsewhere] = this.servers.map(server => `http://127.0.0.1:${server.address().port}`);
        const byServer = [this.elsewhere, this.here].map(other => ({...pages(other), ...this.morePages(other)}));
        this.servers.forEach((server, index) => server.on('request', (request, response) => {
            const path = new URL(request.url, 'http://x').pathname;
            const served = byServer[index][this.servedAs.get(path) ?? path];
            if (served?.redirect) {
                response.writeHead(302, {location: served.redirect, 'cache-control': 'no-store'});
                response.end();
                return;
            }
            const body = typeof served === 'function' ? served(request.headers.host) : served;
            response.writeHead(body ? 200 : 404, {'content-type': 'text/html; charset=utf-8', 'cache-control': 'no-store'});
            response.end(body || 'not here');
        }));
        return this;
    }

    // Paths served with another path's page.
    servedAs = new Map();

    // From now on the page of `path` is served at `at` too.
    serve(at, path) {
        this.servedAs.set(at, path);
    }

    async stop() {
        await Promise.all(this.servers.map(server => new Promise(resolve => {
            server.closeAllConnections();
            server.close(resolve);
        })));
    }
}
