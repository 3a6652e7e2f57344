import assert from 'node:assert/strict';
import {test} from 'node:test';

import {loadContentScripts, makeDocument} from './dom-stub.mjs';

const kScripts = ['visibility.js', 'shadow-roots.js', 'login-form.js', 'form-filler.js', 'one-time-code.js'];
const {oneTimeCode, visibility} = loadContentScripts(kScripts);

const input = (d, id, attributes = {}, layout = {}) => d.el('input', {id, ...attributes}, [], layout);
const form = (d, id, children) => d.el('form', {id}, children);
const numeric = {inputmode: 'numeric', maxlength: '6'};

// Each row: a page, and the id of the box a code goes into (null: none).
const cases = [
    {name: 'a box the page marks as taking a one-time code',
     page: d => [form(d, 'f', [input(d, 'code', {autocomplete: 'one-time-code'})])], field: 'code'},
    {name: 'a marked box beside the password of the same form',
     page: d => [form(d, 'f', [input(d, 'user'), input(d, 'pw', {type: 'password'}),
                               input(d, 'code', {autocomplete: 'one-time-code'})])],
     field: 'code'},
    {name: 'the lone short box for digits on the step after the password',
     page: d => [form(d, 'search', [input(d, 'q')]), form(d, 'f', [input(d, 'otp', numeric)])], field: 'otp'},
    {name: 'a telephone-type box limited to 8 characters',
     page: d => [form(d, 'f', [input(d, 'otp', {type: 'tel', maxlength: '8'})])], field: 'otp'},
    {name: 'no guess on a page that still asks for the password',
     page: d => [form(d, 'f', [input(d, 'pw', {type: 'password'}), input(d, 'pin', numeric)])], field: null},
    {name: 'no guess between two boxes for digits',
     page: d => [form(d, 'f', [input(d, 'a', numeric), input(d, 'b', numeric)])], field: null},
    {name: 'no guess at a plain text box',
     page: d => [form(d, 'f', [input(d, 'name', {maxlength: '6'})])], field: null},
    {name: 'no guess at a long box for digits (a card number)',
     page: d => [form(d, 'f', [input(d, 'card', {inputmode: 'numeric', maxlength: '19'})])], field: null},
    {name: 'an unseen marked box is passed over',
     page: d => [form(d, 'f', [input(d, 'code', {autocomplete: 'one-time-code'}, {style: {opacity: '0'}})])],
     field: null},
];

for (const row of cases) {
    test(`one-time code: ${row.name}`, () => {
        const document = makeDocument(row.page);
        const found = oneTimeCode.findOneTimeCodeField(document, visibility.isFillable);
        assert.equal(found ? found.id : null, row.field);
    });
}

test('one-time code: the code goes in as typed, never over what the user is typing', () => {
    const scripts = loadContentScripts(kScripts);
    const document = makeDocument(d => [form(d, 'f', [input(d, 'otp', numeric)])]);
    const field = document.byId('otp');
    assert.equal(scripts.formFiller.fillOneTimeCode(field, '123456', scripts.visibility.isFillable), true);
    assert.equal(field.value, '123456');
    assert.deepEqual(field.events, ['input', 'change']);

    scripts.formFiller.watchTyping(document);
    document.type(field, '98');
    assert.equal(scripts.formFiller.fillOneTimeCode(field, '654321', scripts.visibility.isFillable), false);
    assert.equal(field.value, '98');
    assert.equal(scripts.formFiller.fillOneTimeCode(field, '', scripts.visibility.isFillable), false);
});
