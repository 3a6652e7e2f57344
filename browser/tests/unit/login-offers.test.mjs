import assert from 'node:assert/strict';
import {test} from 'node:test';

import {kOfferLifetimeMs, LoginOffers, offerQuestion} from '../../extension/login-offers.js';
import {NeverSites} from '../../extension/never-sites.js';

const kSave = {action: 'save', url: 'https://www.bank.example/join', site: 'www.bank.example', name: 'bank.example',
               user: 'alice', password: 'p1'};
const kUpdate = {action: 'update', url: 'https://bank.example/', site: 'bank.example', name: 'Bank', key: 'k',
                 user: 'alice', password: 'p2'};

function clockAt(start) {
    const clock = {now: start};
    return [clock, () => clock.now];
}

test('login offers: the question names the page\'s host for a save, the account for an update', () => {
    assert.equal(offerQuestion(kSave), 'Save login for www.bank.example?');
    assert.equal(offerQuestion(kUpdate), 'Update the password of Bank?');
});

test('login offers: an offer lasts a minute, then it is gone', () => {
    const [clock, now] = clockAt(1000);
    const offers = new LoginOffers(now);
    offers.keep(1, kSave);
    clock.now += kOfferLifetimeMs - 1;
    assert.equal(offers.offerOf(1), kSave);
    clock.now += 1;
    assert.equal(offers.offerOf(1), null);
    assert.equal(offers.take(1), null);
});

test('login offers: the minute\'s end lets go of each tab whose offer is up, and only those', () => {
    const [clock, now] = clockAt(0);
    const offers = new LoginOffers(now);
    offers.keep(1, kSave);
    clock.now = 10;
    offers.keep(2, kUpdate);
    clock.now = kOfferLifetimeMs;
    assert.deepEqual(offers.expire(), [1]);
    assert.equal(offers.offerOf(2), kUpdate);
});

test('login offers: an answer takes the offer, a closed tab drops it, a newer one replaces it', () => {
    const [, now] = clockAt(0);
    const offers = new LoginOffers(now);
    offers.keep(1, kSave);
    assert.equal(offers.take(1), kSave);
    assert.equal(offers.offerOf(1), null);
    offers.keep(2, kSave);
    offers.keep(2, kUpdate);
    assert.equal(offers.offerOf(2), kUpdate);
    assert.equal(offers.drop(2), true);
    assert.equal(offers.offerOf(2), null);
});

test('never sites: an origin is kept once, and nothing but origins is kept', async () => {
    const stored = {};
    const area = {get: async key => ({[key]: stored[key]}), set: async items => Object.assign(stored, items)};
    const sites = new NeverSites(area);
    assert.equal(await sites.has('https://bank.example'), false);
    await sites.add('https://bank.example');
    await sites.add('https://bank.example');
    assert.equal(await sites.has('https://bank.example'), true);
    assert.equal(await sites.has('https://login.bank.example'), false);
    assert.deepEqual(Object.values(stored), [['https://bank.example']]);
});

test('login offers: an offer made while locked, revised once unlocked, keeps its minute', () => {
    const [clock, now] = clockAt(0);
    const offers = new LoginOffers(now);
    offers.keep(1, {...kSave, action: 'locked'});
    clock.now = kOfferLifetimeMs - 1;
    offers.revise(1, kUpdate);
    assert.equal(offers.offerOf(1), kUpdate);
    clock.now = kOfferLifetimeMs;
    assert.equal(offers.offerOf(1), null);
});
