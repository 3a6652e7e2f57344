import assert from 'node:assert/strict';
import {test} from 'node:test';

import {loadContentScripts, makeDocument} from './dom-stub.mjs';

const {loginForm, visibility} = loadContentScripts();

const input = (d, id, attributes = {}, layout = {}) => d.el('input', {id, ...attributes}, [], layout);
const password = (d, id, attributes = {}) => input(d, id, {type: 'password', ...attributes});
const form = (d, id, children) => d.el('form', {id}, children);

// Each row: a page, and the fields of its login forms (password, user name),
// in document order. null means no user-name field was found.
const cases = [
    {name: 'a user-name field then a password field', page: d => [form(d, 'f', [input(d, 'user'), password(d, 'pw')])],
     forms: [['pw', 'user']]},
    {name: 'an e-mail field as the user name',
     page: d => [form(d, 'f', [input(d, 'mail', {type: 'email'}), password(d, 'pw')])], forms: [['pw', 'mail']]},
    {name: 'the field the page marks as the user name wins over a nearer one',
     page: d => [form(d, 'f', [input(d, 'login', {autocomplete: 'username'}), input(d, 'code'), password(d, 'pw')])],
     forms: [['pw', 'login']]},
    {name: 'otherwise the nearest text field before the password',
     page: d => [form(d, 'f', [input(d, 'first'), input(d, 'second'), password(d, 'pw')])], forms: [['pw', 'second']]},
    {name: 'a hidden trap field between them is passed over',
     page: d => [form(d, 'f', [input(d, 'user'), input(d, 'trap', {}, {style: {opacity: '0'}}), password(d, 'pw')])],
     forms: [['pw', 'user']]},
    {name: 'a check box is never the user name',
     page: d => [form(d, 'f', [input(d, 'remember', {type: 'checkbox'}), password(d, 'pw')])], forms: [['pw', null]]},
    {name: 'a text field after the password is not the user name',
     page: d => [form(d, 'f', [password(d, 'pw'), input(d, 'after')])], forms: [['pw', null]]},
    {name: 'a search box in another form is not the user name',
     page: d => [form(d, 'search', [input(d, 'q')]), form(d, 'f', [password(d, 'pw')])], forms: [['pw', null]]},
    {name: 'fields outside any form pair with each other',
     page: d => [input(d, 'user'), password(d, 'pw')], forms: [['pw', 'user']]},
    {name: 'a change of password gives its first (current) password field',
     page: d => [form(d, 'f', [input(d, 'user'), password(d, 'old'), password(d, 'new1'), password(d, 'new2')])],
     forms: [['old', 'user']]},
    {name: 'a field for a new password is not a login form',
     page: d => [form(d, 'f', [input(d, 'user'), password(d, 'pw', {autocomplete: 'new-password'})])], forms: []},
    {name: 'an unseen password field is not a login form',
     page: d => [form(d, 'f', [input(d, 'user'), input(d, 'pw', {type: 'password'}, {rect: {left: -5000}})])],
     forms: []},
    {name: 'two login forms, in document order',
     page: d => [form(d, 'a', [input(d, 'ua'), password(d, 'pa')]), form(d, 'b', [input(d, 'ub'), password(d, 'pb')])],
     forms: [['pa', 'ua'], ['pb', 'ub']]},
    {name: 'a page without a password field', page: d => [form(d, 'f', [input(d, 'user')])], forms: []},
];

for (const row of cases) {
    test(`login form: ${row.name}`, () => {
        const document = makeDocument(row.page);
        const found = [...loginForm.findLoginForms(document, visibility.isFillable)];
        assert.deepEqual(found.map(f => [f.password.id, f.user ? f.user.id : null]), row.forms);
    });
}
