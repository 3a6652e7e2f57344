import assert from 'node:assert/strict';
import {test} from 'node:test';

import {loadContentScripts, makeDocument} from './dom-stub.mjs';

const kScripts = ['visibility.js', 'shadow-roots.js', 'login-form.js', 'form-filler.js', 'login-capture.js'];
const {loginCapture, visibility} = loadContentScripts(kScripts);
const {isFillable} = visibility;

const input = (d, id, attributes = {}, layout = {}) => d.el('input', {id, ...attributes}, [], layout);
const password = (d, id, attributes = {}) => input(d, id, {type: 'password', ...attributes});
const form = (d, id, children) => d.el('form', {id}, children);
const newPassword = {autocomplete: 'new-password'};
// The scripts' objects are of the realm they run in: compared as plain data.
const plain = value => JSON.parse(JSON.stringify(value));

// Each row: a page, and the login its form "f" sends (null: nothing to keep).
const sent = [
    {name: 'a login form', page: d => [form(d, 'f', [input(d, 'user', {value: 'alice'}), password(d, 'pw', {value: 'p1'})])],
     login: {user: 'alice', password: 'p1'}},
    {name: 'a form without a password', page: d => [form(d, 'f', [input(d, 'user', {value: 'alice'}), password(d, 'pw')])],
     login: null},
    {name: 'a sign-up form asks twice: the password once',
     page: d => [form(d, 'f', [input(d, 'user', {value: 'bob'}), password(d, 'a', {value: 'n1'}),
                               password(d, 'b', {value: 'n1'})])],
     login: {user: 'bob', password: 'n1'}},
    {name: 'a change of password keeps the new one, not the current',
     page: d => [form(d, 'f', [input(d, 'user', {value: 'bob'}), password(d, 'old', {value: 'o1'}),
                               password(d, 'new', {value: 'n1'}), password(d, 'again', {value: 'n1'})])],
     login: {user: 'bob', password: 'n1'}},
    {name: 'the field the page marks as new wins',
     page: d => [form(d, 'f', [input(d, 'user', {value: 'bob'}), password(d, 'new', {value: 'n1', ...newPassword}),
                               password(d, 'old', {value: 'o1'})])],
     login: {user: 'bob', password: 'n1'}},
    {name: 'a hidden trap field is not the user name',
     page: d => [form(d, 'f', [input(d, 'user', {value: 'alice'}), input(d, 'trap', {value: 'bot'}, {style: {opacity: '0'}}),
                               password(d, 'pw', {value: 'p1'})])],
     login: {user: 'alice', password: 'p1'}},
    {name: 'a password alone', page: d => [form(d, 'f', [password(d, 'pw', {value: 'p1'})])],
     login: {user: '', password: 'p1'}},
];

for (const row of sent) {
    test(`login sent: ${row.name}`, () => {
        const document = makeDocument(row.page);
        assert.deepEqual(plain(loginCapture.submittedLogin(document.byId('f'), isFillable)), row.login);
    });
}

// Each row: a page, and the ids of the fields a generated password goes into.
const signUps = [
    {name: 'fields marked for a new password, and only those',
     page: d => [form(d, 'f', [input(d, 'user'), password(d, 'old'), password(d, 'a', newPassword),
                               password(d, 'b', newPassword)])],
     fields: ['a', 'b']},
    {name: 'two empty password fields of one form',
     page: d => [form(d, 'f', [input(d, 'user'), password(d, 'a'), password(d, 'b')])], fields: ['a', 'b']},
    {name: 'a login form is no sign-up form', page: d => [form(d, 'f', [input(d, 'user'), password(d, 'pw')])],
     fields: []},
    {name: 'a field for a new password that cannot be seen is left out',
     page: d => [form(d, 'f', [password(d, 'a', newPassword), input(d, 'b', {type: 'password', ...newPassword},
                                                                   {style: {display: 'none'}})])],
     fields: ['a']},
];

for (const row of signUps) {
    test(`sign-up form: ${row.name}`, () => {
        const document = makeDocument(row.page);
        assert.deepEqual(plain(loginCapture.newPasswordFields(document, isFillable).map(field => field.id)), row.fields);
    });
}

function fire(document, type, target, {isTrusted = true, key} = {}) {
    for (const {type: listened, listener} of document.listeners) {
        if (listened === type) {
            listener({type, isTrusted, key, target, composedPath: () => [target]});
        }
    }
}

test('login sent: a submit, a click on the submit button and Enter in the password field each tell it', () => {
    const document = makeDocument(d => [form(d, 'f', [input(d, 'user', {value: 'alice'}), password(d, 'pw', {value: 'p1'}),
                                                     d.el('button', {id: 'go'}, [d.el('span', {id: 'label'})])])]);
    const told = [];
    loginCapture.watchSubmissions(document, isFillable, login => told.push(login));
    fire(document, 'submit', document.byId('f'));
    fire(document, 'click', document.byId('label'));
    fire(document, 'keydown', document.byId('pw'), {key: 'Enter'});
    fire(document, 'keydown', document.byId('pw'), {key: 'a'});
    fire(document, 'click', document.byId('user'));
    assert.deepEqual(plain(told), Array(3).fill({user: 'alice', password: 'p1'}));
});

test('login sent: a page\'s own made-up events tell nothing', () => {
    const document = makeDocument(d => [form(d, 'f', [input(d, 'user', {value: 'alice'}), password(d, 'pw', {value: 'p1'}),
                                                     d.el('button', {id: 'go'})])]);
    const told = [];
    loginCapture.watchSubmissions(document, isFillable, login => told.push(login));
    fire(document, 'submit', document.byId('f'), {isTrusted: false});
    fire(document, 'click', document.byId('go'), {isTrusted: false});
    assert.deepEqual(told, []);
});
