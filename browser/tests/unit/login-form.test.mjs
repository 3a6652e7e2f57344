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

// Web components: a host element whose shadow root holds the fields.
const shadowHost = (d, mode, children) => {
    const host = d.el('login-box');
    host.attachShadow({mode}, children);
    return host;
};

// Each row: a page built with shadow roots, and its login forms as above.
const shadowCases = [
    {name: 'a form in an open shadow root',
     page: d => [shadowHost(d, 'open', [form(d, 'f', [input(d, 'user'), password(d, 'pw')])])],
     forms: [['pw', 'user']]},
    {name: 'fields outside any form in a root nested in another',
     page: d => [shadowHost(d, 'open', [shadowHost(d, 'open', [input(d, 'user'), password(d, 'pw')])])],
     forms: [['pw', 'user']]},
    {name: 'a user name in the page and its password in a root, in the order read',
     page: d => [input(d, 'user'), shadowHost(d, 'open', [password(d, 'pw')]), input(d, 'after')],
     forms: [['pw', 'user']]},
    {name: 'a closed shadow root is out of reach',
     page: d => [shadowHost(d, 'closed', [form(d, 'f', [input(d, 'user'), password(d, 'pw')])])], forms: []},
];

for (const row of shadowCases) {
    test(`login form in a shadow root: ${row.name}`, () => {
        const document = makeDocument(row.page);
        const found = [...loginForm.findLoginForms(document, visibility.isFillable)];
        assert.deepEqual(found.map(f => [f.password.id, f.user ? f.user.id : null]), row.forms);
    });
}

test('a field in a shadow root is not taken for covered by its host', () => {
    const box = {rect: {left: 0, top: 0, width: 400, height: 400}};
    const document = makeDocument(d => [d.el('div', {id: 'host'}, [], box)]);
    const field = input(document, 'pw', {type: 'password'});
    document.byId('host').attachShadow({mode: 'open'}, [field]);
    assert.equal(visibility.isFillable(field), true);
});

test('a field in a shadow root under a cover of the page is covered', () => {
    const box = {rect: {left: 0, top: 0, width: 400, height: 400}};
    const document = makeDocument(d => [d.el('div', {id: 'host'}), d.el('div', {id: 'cover'}, [], box)]);
    const field = input(document, 'pw', {type: 'password'});
    document.byId('host').attachShadow({mode: 'open'}, [field]);
    assert.equal(visibility.isFillable(field), false);
});

// Each row: a page, and the id of the field its user-name step fills (null: none).
const stepCases = [
    {name: 'a field the page marks as the user name',
     page: d => [form(d, 'f', [input(d, 'name', {autocomplete: 'username'})])], field: 'name'},
    {name: 'an e-mail field', page: d => [form(d, 'f', [input(d, 'x', {type: 'email'})])], field: 'x'},
    {name: 'a field named as a login', page: d => [form(d, 'f', [input(d, 'x', {name: 'login'})])], field: 'x'},
    {name: 'the marked field wins over one only named so',
     page: d => [form(d, 'f', [input(d, 'a', {name: 'account'}), input(d, 'b', {autocomplete: 'email'})])],
     field: 'b'},
    {name: 'in an open shadow root',
     page: d => [shadowHost(d, 'open', [input(d, 'name', {autocomplete: 'username'})])], field: 'name'},
    {name: 'a search box is no user name', page: d => [form(d, 'f', [input(d, 'q', {name: 'q'})])], field: null},
    {name: 'a box named for a search of users is no user name',
     page: d => [input(d, 'x', {name: 'user-search'})], field: null},
    {name: 'a page that shows a password field is a login form, not its first step',
     page: d => [form(d, 'f', [input(d, 'name', {autocomplete: 'username'}), password(d, 'pw')])], field: null},
    {name: 'a page with a hidden password field is no name step',
     page: d => [form(d, 'f', [input(d, 'name', {autocomplete: 'username'}),
                               input(d, 'pw', {type: 'password'}, {style: {display: 'none'}})])],
     field: null},
    {name: 'an unseen user-name field is not filled',
     page: d => [input(d, 'name', {autocomplete: 'username'}, {style: {opacity: '0'}})], field: null},
    {name: 'a box for a one-time code is no user name',
     page: d => [input(d, 'x', {name: 'login-code', autocomplete: 'one-time-code'})], field: null},
];

for (const row of stepCases) {
    test(`user-name step: ${row.name}`, () => {
        const document = makeDocument(row.page);
        const found = loginForm.findUserNameStep(document, visibility.isFillable);
        assert.equal(found ? found.id : null, row.field);
    });
}
