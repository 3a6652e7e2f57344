import assert from 'node:assert/strict';
import {test} from 'node:test';

import {loadContentScripts, makeDocument} from './dom-stub.mjs';

const {visibility} = loadContentScripts();

// Each row: how the field (or its wrapper) is laid out, and whether a person
// could see and type in it.
const cases = [
    {name: 'a plain text field', expected: true},
    {name: 'an input of type hidden', field: {attributes: {type: 'hidden'}}, expected: false},
    {name: 'the hidden attribute', field: {attributes: {hidden: ''}}, expected: false},
    {name: 'a disabled field', field: {attributes: {disabled: ''}}, expected: false},
    {name: 'a read-only field', field: {attributes: {readonly: ''}}, expected: false},
    {name: 'a wrapper not displayed', wrapper: {style: {display: 'none'}}, expected: false},
    {name: 'visibility hidden on a wrapper', wrapper: {style: {visibility: 'hidden'}}, expected: false},
    {name: 'a transparent field', field: {style: {opacity: '0'}}, expected: false},
    {name: 'a nearly transparent wrapper', wrapper: {style: {opacity: '0.05'}}, expected: false},
    {name: 'half-transparent field in a half-transparent wrapper (0.25)', field: {style: {opacity: '0.5'}},
     wrapper: {style: {opacity: '0.5'}}, expected: true},
    {name: 'transparency that adds up to invisible (0.09)', field: {style: {opacity: '0.3'}},
     wrapper: {style: {opacity: '0.3'}}, expected: false},
    {name: 'a field of zero size', field: {rect: {width: 0, height: 0}}, expected: false},
    {name: 'a field of one pixel', field: {rect: {width: 1, height: 1}}, expected: false},
    {name: 'a field pushed far to the left', field: {rect: {left: -9999}}, expected: false},
    {name: 'a field pushed above the page', field: {rect: {top: -500}}, expected: false},
    {name: 'a field beyond the right edge of the window', field: {rect: {left: 5000}}, expected: false},
    {name: 'a field below the fold (reachable by scrolling)', field: {rect: {top: 3000}}, expected: true},
    {name: 'a field in a zero-size wrapper that hides its overflow',
     wrapper: {style: {overflow: 'hidden'}, rect: {width: 0, height: 0}}, expected: false},
    {name: 'a field in a wrapper that hides overflow but shows it',
     wrapper: {style: {overflow: 'hidden'}, rect: {left: 0, top: 0, width: 400, height: 100}}, expected: true},
    {name: 'a field clipped to nothing', field: {style: {clip: 'rect(0px, 0px, 0px, 0px)'}}, expected: false},
    {name: 'a wrapper with a clip path', wrapper: {style: {clipPath: 'inset(50%)'}}, expected: false},
];

for (const row of cases) {
    test(`visibility: ${row.name}`, () => {
        const document = makeDocument(d => [d.el('div', {id: 'wrapper'},
                                                 [d.el('input', {id: 'field', ...(row.field?.attributes || {})}, [],
                                                       {style: row.field?.style, rect: row.field?.rect})],
                                                 {style: row.wrapper?.style, rect: row.wrapper?.rect})]);
        assert.equal(visibility.isFillable(document.byId('field')), row.expected);
    });
}

test('visibility: a field is unseen when the frame it sits in is unseen', () => {
    const outer = makeDocument(d => [d.el('iframe', {id: 'frame'}, [], {rect: {width: 0, height: 0}})]);
    const inner = makeDocument(d => [d.el('input', {id: 'field'})]);
    inner.defaultView.frameElement = outer.byId('frame');
    assert.equal(visibility.isFillable(inner.byId('field')), false);
    outer.byId('frame').rect = {left: 0, top: 0, width: 400, height: 300};
    assert.equal(visibility.isFillable(inner.byId('field')), true);
});
