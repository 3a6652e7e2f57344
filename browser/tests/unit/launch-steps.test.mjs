import assert from 'node:assert/strict';
import {test} from 'node:test';

import {kLaunchLifetimeMs, LaunchSteps, laterStepsNeed, partsFor} from '../../extension/launch-steps.js';

const kFill = {key: 'Bank', name: 'Bank', user: 'alice', password: 'pw', totp: '123456'};
const kStarted = 1000;
const kOrigin = 'https://bank.test';

test('launch steps: each step gets only what it fills', () => {
    assert.deepEqual(partsFor('user', kFill), {user: 'alice', password: '', totp: ''});
    assert.deepEqual(partsFor('login', kFill), {user: 'alice', password: 'pw', totp: '123456'});
    assert.deepEqual(partsFor('code', kFill), {user: '', password: '', totp: '123456'});
});

test('launch steps: a page is watched for a later step only while one may come', () => {
    assert.equal(laterStepsNeed('user', kFill), true);
    assert.equal(laterStepsNeed('login', kFill), true);
    assert.equal(laterStepsNeed('login', {...kFill, totp: ''}), false);
    assert.equal(laterStepsNeed('code', kFill), false);
});

test('launch steps: the user name, then the password, then the code, then nothing', () => {
    const steps = new LaunchSteps();
    steps.keep(1, kFill, kOrigin, kStarted);
    assert.deepEqual(steps.take(1, kOrigin, 'user', kStarted + 1), {user: 'alice', password: '', totp: ''});
    steps.filled(1, {password: false, code: false});
    assert.deepEqual(steps.take(1, kOrigin, 'login', kStarted + 2), {user: 'alice', password: 'pw', totp: '123456'});
    steps.filled(1, {password: true, code: false});
    assert.deepEqual(steps.take(1, kOrigin, 'login', kStarted + 3), {user: '', password: '', totp: '123456'});
    steps.filled(1, {password: false, code: true});
    assert.equal(steps.take(1, kOrigin, 'code', kStarted + 4), null);
});

test('launch steps: an account without a code is let go with its password', () => {
    const steps = new LaunchSteps();
    steps.keep(1, {...kFill, totp: ''}, kOrigin, kStarted);
    steps.filled(1, {password: true, code: false});
    assert.equal(steps.has(1, kStarted + 1), false);
});

test('launch steps: never for a page of another origin, not even a subdomain', () => {
    const steps = new LaunchSteps();
    steps.keep(1, kFill, kOrigin, kStarted);
    assert.equal(steps.take(1, 'https://login.bank.test', 'login', kStarted + 1), null);
    assert.equal(steps.take(1, 'http://bank.test', 'login', kStarted + 1), null);
    assert.equal(steps.take(1, 'https://bank.test:8443', 'login', kStarted + 1), null);
});

test('launch steps: never for another tab, nor once the launch\'s time is up', () => {
    const steps = new LaunchSteps();
    steps.keep(1, kFill, kOrigin, kStarted);
    assert.equal(steps.take(2, kOrigin, 'login', kStarted + 1), null);
    assert.equal(steps.originOf(1, kStarted + kLaunchLifetimeMs - 1), kOrigin);
    assert.equal(steps.take(1, kOrigin, 'login', kStarted + kLaunchLifetimeMs), null);
    assert.equal(steps.has(1, kStarted + 1), false, 'once past its time it is gone');
});

test('launch steps: a tab forgotten keeps nothing', () => {
    const steps = new LaunchSteps();
    steps.keep(1, kFill, kOrigin, kStarted);
    steps.forget(1);
    assert.equal(steps.take(1, kOrigin, 'login', kStarted + 1), null);
});
