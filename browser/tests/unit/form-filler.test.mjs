import assert from 'node:assert/strict';
import {test} from 'node:test';

import {loadContentScripts, makeDocument} from './dom-stub.mjs';

const {loginForm, formFiller, visibility} = loadContentScripts();
const credentials = {user: 'alice', password: 'correct horse'};

function page() {
    const document = makeDocument(d => [d.el('form', {}, [d.el('input', {id: 'user'}),
                                                          d.el('input', {id: 'pw', type: 'password'})])]);
    formFiller.watchTyping(document);
    const [form] = loginForm.findLoginForms(document, visibility.isFillable);
    return {document, form, user: document.byId('user'), pw: document.byId('pw')};
}

test('fill: both fields get the account, each with an input then a change event', () => {
    const {form, user, pw} = page();
    assert.deepEqual({...formFiller.fillLoginForm(form, credentials, visibility.isFillable)},
                     {user: true, password: true});
    assert.equal(user.value, 'alice');
    assert.equal(pw.value, 'correct horse');
    assert.deepEqual(user.events, ['input', 'change']);
    assert.deepEqual(pw.events, ['input', 'change']);
});

// Each row: what the person or the page did before the fill, and which
// fields the fill may still change.
const cases = [
    {name: 'the person typed a user name', before: p => p.document.type(p.user, 'bob'), user: false, password: true},
    {name: 'the person is typing in the focused password field',
     before: p => {
         p.document.activeElement = p.pw;
         p.pw.value = 'partial';
     },
     user: true, password: false},
    {name: 'the person typed and then emptied the field', before: p => p.document.type(p.user, ''), user: true,
     password: true},
    {name: 'the page hid the password field after it was found: not even the user name', before: p => {
         p.pw.style.opacity = '0';
     },
     user: false, password: false},
];

for (const row of cases) {
    test(`fill: ${row.name}`, () => {
        const p = page();
        const before = {user: p.user.value, pw: p.pw.value};
        row.before(p);
        before.user = p.user.value;
        before.pw = p.pw.value;
        const outcome = formFiller.fillLoginForm(p.form, credentials, visibility.isFillable);
        assert.deepEqual({...outcome}, {user: row.user, password: row.password});
        assert.equal(p.user.value, row.user ? 'alice' : before.user);
        assert.equal(p.pw.value, row.password ? 'correct horse' : before.pw);
    });
}

test('fill: a form without a user-name field gets the password only', () => {
    const document = makeDocument(d => [d.el('input', {id: 'pw', type: 'password'})]);
    const [form] = loginForm.findLoginForms(document, visibility.isFillable);
    assert.deepEqual({...formFiller.fillLoginForm(form, credentials, visibility.isFillable)},
                     {user: false, password: true});
});

test('fill: what a person types into a field in a shadow root is never overwritten', () => {
    const document = makeDocument(d => [d.el('login-box', {id: 'host'})]);
    formFiller.watchTyping(document);
    const field = document.el('input', {id: 'user', autocomplete: 'username'});
    document.byId('host').attachShadow({mode: 'open'}, [field]);
    document.type(field, 'bob');
    assert.equal(formFiller.fillUserName(field, 'alice', visibility.isFillable), false);
    assert.equal(field.value, 'bob');
});
