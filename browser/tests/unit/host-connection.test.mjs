import assert from 'node:assert/strict';
import {test} from 'node:test';

import {HostConnection, HostFailure} from '../../extension/host-connection.js';

// A browser runtime whose native port the test drives by hand.
function fakeRuntime() {
    const runtime = {lastError: undefined, ports: []};
    runtime.connectNative = name => {
        const port = {name, sent: [], messageListeners: [], disconnectListeners: []};
        port.postMessage = message => port.sent.push(message);
        port.onMessage = {addListener: listener => port.messageListeners.push(listener)};
        port.onDisconnect = {addListener: listener => port.disconnectListeners.push(listener)};
        port.answer = answer => port.messageListeners.forEach(listener => listener(answer));
        port.drop = message => {
            runtime.lastError = message ? {message} : undefined;
            port.disconnectListeners.forEach(listener => listener(port));
            runtime.lastError = undefined;
        };
        runtime.ports.push(port);
        return port;
    };
    return runtime;
}

test('host: answers are matched to their requests by number, in any order', async () => {
    const runtime = fakeRuntime();
    const host = new HostConnection(runtime);
    const first = host.request({type: 'status'});
    const second = host.request({type: 'match', url: 'https://bank.example/'});
    const [port] = runtime.ports;
    assert.equal(port.name, 'org.ledgerkeeper.host');
    assert.deepEqual(port.sent, [{type: 'status', id: 1}, {type: 'match', url: 'https://bank.example/', id: 2}]);
    port.answer({id: 2, state: 'ready', accounts: []});
    port.answer({id: 99, state: 'ready'});
    port.answer({id: 1, state: 'locked', window: 'locked'});
    assert.deepEqual(await first, {id: 1, state: 'locked', window: 'locked'});
    assert.deepEqual(await second, {id: 2, state: 'ready', accounts: []});
    assert.equal(runtime.ports.length, 1, 'one port serves every request');
});

// Each row: how the host went away, and what the extension makes of it.
const goneCases = [
    {name: 'Chromium finds no host manifest', message: 'Specified native messaging host not found.',
     failure: HostFailure.notInstalled},
    {name: 'the manifest does not name this extension', message: 'Access to the specified native messaging host is forbidden.',
     failure: HostFailure.notInstalled},
    {name: 'Firefox finds no host manifest', message: 'No such native application org.ledgerkeeper.host',
     failure: HostFailure.notInstalled},
    {name: 'the host exited', message: 'Native host has exited.', failure: HostFailure.notRunning},
    {name: 'the port closed without a reason', message: undefined, failure: HostFailure.notRunning},
];

for (const row of goneCases) {
    test(`host: ${row.name}`, async () => {
        const runtime = fakeRuntime();
        const host = new HostConnection(runtime);
        const pending = host.request({type: 'status'});
        runtime.ports[0].drop(row.message);
        await assert.rejects(pending, error => error.failure === row.failure);
    });
}

test('host: after the host went away the next request starts it again', async () => {
    const runtime = fakeRuntime();
    const host = new HostConnection(runtime);
    const lost = host.request({type: 'status'});
    runtime.ports[0].drop('Native host has exited.');
    await assert.rejects(lost);
    const again = host.request({type: 'status'});
    assert.equal(runtime.ports.length, 2);
    runtime.ports[1].answer({id: 2, state: 'ready'});
    assert.equal((await again).state, 'ready');
});

test('host: an error answer fails the request with the host\'s words', async () => {
    const runtime = fakeRuntime();
    const host = new HostConnection(runtime);
    const pending = host.request({type: 'nonsense'});
    runtime.ports[0].answer({id: 1, error: 'unknown request type'});
    await assert.rejects(pending, error => error.failure === HostFailure.refused && error.message === 'unknown request type');
});

test('host: a host that never answers fails the request', async () => {
    const runtime = fakeRuntime();
    const host = new HostConnection(runtime, {timeoutMs: 1});
    await assert.rejects(host.request({type: 'status'}), error => error.failure === HostFailure.timedOut);
});

test('host: a fill waits for the question in LedgerKeeper\'s window beyond the ordinary wait', async () => {
    const runtime = fakeRuntime();
    const host = new HostConnection(runtime, {timeoutMs: 1, questionTimeoutMs: 60000});
    const fill = host.request({type: 'fill', url: 'https://bank.example/', key: 'bank'});
    await assert.rejects(host.request({type: 'status'}), error => error.failure === HostFailure.timedOut);
    runtime.ports[0].answer({id: 1, state: 'ready', fill: null, reason: 'The fill was denied in LedgerKeeper.'});
    assert.equal((await fill).reason, 'The fill was denied in LedgerKeeper.');
});

test('host: a browser that cannot start the host at all', async () => {
    const runtime = {connectNative: () => {
        throw new Error('Specified native messaging host not found.');
    }};
    const host = new HostConnection(runtime);
    await assert.rejects(host.request({type: 'status'}), error => error.failure === HostFailure.notInstalled);
});
