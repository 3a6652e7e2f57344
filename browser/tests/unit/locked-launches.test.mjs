import assert from 'node:assert/strict';
import {test} from 'node:test';

import {LockedLaunches} from '../../extension/locked-launches.js';

test('locked launches: a tab waits until its launch\'s time is up', () => {
    const launches = new LockedLaunches();
    launches.wait(1, 1000);
    launches.wait(2, 3000);
    assert.equal(launches.isWaiting(1, 999), true);
    assert.deepEqual(launches.expire(1000), [1]);
    assert.equal(launches.isWaiting(1, 1000), false);
    assert.equal(launches.isWaiting(2, 1000), true);
    assert.equal(launches.size, 1);
});

test('locked launches: the unlock lets every waiting tab go at once', () => {
    const launches = new LockedLaunches();
    launches.wait(1, 1000);
    launches.wait(2, 1000);
    assert.deepEqual(launches.takeAll(), [1, 2]);
    assert.equal(launches.size, 0);
});

test('locked launches: a tab that leaves its page waits no more', () => {
    const launches = new LockedLaunches();
    launches.wait(1, 1000);
    assert.equal(launches.forget(1), true);
    assert.equal(launches.forget(1), false);
    assert.equal(launches.isWaiting(1, 0), false);
});
