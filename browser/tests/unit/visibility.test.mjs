import assert from 'node:assert/strict';
import {test} from 'node:test';

import {loadContentScripts, makeDocument} from './dom-stub.mjs';

const {visibility} = loadContentScripts();

// The field sits at (10, 10), 200×24, in a window of 1000×700.
const kCover = {left: 0, top: 0, width: 1000, height: 700};
const kTransparent = 'rgba(0, 0, 0, 0)';

// Each row: how the field (or its wrapper) is laid out, what else the page
// draws after it, and whether a person could see and type in it.
const cases = [
    {name: 'a plain text field', expected: true},
    {name: 'an input of type hidden', field: {attributes: {type: 'hidden'}}, expected: false},
    {name: 'the hidden attribute', field: {attributes: {hidden: ''}}, expected: false},
    {name: 'a disabled field', field: {attributes: {disabled: ''}}, expected: false},
    {name: 'a read-only field', field: {attributes: {readonly: ''}}, expected: false},
    {name: 'a wrapper not displayed', wrapper: {style: {display: 'none'}}, expected: false},
    {name: 'visibility hidden on a wrapper', wrapper: {style: {visibility: 'hidden'}}, expected: false},
    {name: 'a transparent field', field: {style: {opacity: '0'}}, expected: false},
    {name: 'a faint wrapper (0.1)', wrapper: {style: {opacity: '0.1'}}, expected: false},
    {name: 'a half-transparent field (0.5)', field: {style: {opacity: '0.5'}}, expected: true},
    {name: 'transparency that adds up to faint (0.5 × 0.9)', field: {style: {opacity: '0.5'}},
     wrapper: {style: {opacity: '0.9'}}, expected: false},
    {name: 'a filter that makes a wrapper transparent', wrapper: {style: {filter: 'opacity(0)'}}, expected: false},
    {name: 'a filter in percent, with another filter', field: {style: {filter: 'blur(1px) opacity(40%)'}},
     expected: false},
    {name: 'a filter that leaves the field legible', field: {style: {filter: 'opacity(0.8) blur(0px)'}},
     expected: true},
    {name: 'a field of zero size', field: {rect: {width: 0, height: 0}}, expected: false},
    {name: 'a field shrunk to 40×6', field: {rect: {width: 40, height: 6}}, expected: false},
    {name: 'a field of 5×5', field: {rect: {width: 5, height: 5}}, expected: false},
    {name: 'a field of 10×10', field: {rect: {width: 10, height: 10}}, expected: true},
    {name: 'a field pushed far to the left', field: {rect: {left: -9999}}, expected: false},
    {name: 'a field pushed above the window', field: {rect: {top: -500}}, expected: false},
    {name: 'a field beyond the right edge of the window', field: {rect: {left: 5000}}, expected: false},
    {name: 'a field below the window', field: {rect: {top: 3000}}, expected: false},
    {name: 'a field half out of the window', field: {rect: {top: 688}}, expected: true},
    {name: 'a field of which 5 px are in the window', field: {rect: {top: 695}}, expected: false},
    {name: 'a field in a zero-size wrapper that hides its overflow',
     wrapper: {style: {overflow: 'hidden'}, rect: {width: 0, height: 0}}, expected: false},
    {name: 'a field of which a wrapper shows a 5 px sliver',
     wrapper: {style: {overflow: 'hidden'}, rect: {left: 0, top: 0, width: 400, height: 15}}, expected: false},
    {name: 'a field in a wrapper that hides overflow but shows it',
     wrapper: {style: {overflow: 'hidden'}, rect: {left: 0, top: 0, width: 400, height: 100}}, expected: true},
    {name: 'a field clipped to nothing', field: {style: {clip: 'rect(0px, 0px, 0px, 0px)'}}, expected: false},
    {name: 'a wrapper with a clip path', wrapper: {style: {clipPath: 'inset(50%)'}}, expected: false},
    {name: 'a wrapper whose content is not drawn', wrapper: {style: {contentVisibility: 'hidden'}}, expected: false},
    {name: 'a wrapper hidden until found', wrapper: {attributes: {hidden: 'until-found'}}, expected: false},
    {name: 'a field in a closed details', wrapper: {tag: 'details'}, expected: false},
    {name: 'a field in an open details', wrapper: {tag: 'details', attributes: {open: ''}}, expected: true},
    {name: 'a transparent mask', wrapper: {style: {maskImage: `linear-gradient(${kTransparent}, ${kTransparent})`}},
     expected: false},
    {name: 'a mask that fades to transparent',
     wrapper: {style: {webkitMaskImage: 'linear-gradient(rgb(0, 0, 0), transparent)'}},
     expected: false},
    {name: 'a mask of an image', wrapper: {style: {maskImage: 'url("mask.png")'}}, expected: false},
    {name: 'an opaque mask', wrapper: {style: {maskImage: 'linear-gradient(rgb(0, 0, 0), rgba(0, 0, 0, 0.9))'}},
     expected: true},
    {name: 'transparent text on a transparent box without a border',
     field: {style: {color: kTransparent, backgroundColor: kTransparent, borderTopWidth: '2px', borderTopStyle: 'solid',
                     borderTopColor: 'transparent'}},
     expected: false},
    {name: 'transparent text with a border around it',
     field: {style: {color: kTransparent, backgroundColor: kTransparent, borderTopWidth: '1px', borderTopStyle: 'solid',
                     borderTopColor: 'rgb(0, 0, 0)'}},
     expected: true},
    {name: 'text filled with transparency on a white box',
     field: {style: {webkitTextFillColor: kTransparent, backgroundColor: 'rgb(255, 255, 255)'}}, expected: true},
    {name: 'a cover over the whole window', after: d => [d.el('div', {}, [], {rect: kCover})], expected: false},
    {name: 'a cover over the middle of the field',
     after: d => [d.el('div', {}, [], {rect: {left: 60, top: 0, width: 100}})],
     expected: false},
    {name: 'a button over the right end of the field',
     after: d => [d.el('button', {}, [], {rect: {left: 180, top: 10, width: 30, height: 24}})], expected: true},
    {name: 'its label laid over part of the field',
     after: d => [d.el('label', {for: 'field'}, [], {rect: {left: 12, top: 16, width: 120, height: 12}})],
     expected: true},
    {name: 'its label laid over the whole field',
     after: d => [d.el('label', {for: 'field'}, [], {rect: kCover})], expected: false},
];

for (const row of cases) {
    test(`visibility: ${row.name}`, () => {
        const wrapperAttributes = {id: 'wrapper', ...(row.wrapper?.attributes || {})};
        const document = makeDocument(d => [d.el(row.wrapper?.tag || 'div', wrapperAttributes,
                                                 [d.el('input', {id: 'field', ...(row.field?.attributes || {})}, [],
                                                       {style: row.field?.style, rect: row.field?.rect})],
                                                 {style: row.wrapper?.style, rect: row.wrapper?.rect}),
                                            ...(row.after ? row.after(d) : [])]);
        assert.equal(visibility.isFillable(document.byId('field')), row.expected);
    });
}

test('visibility: a body that hides its overflow cuts off nothing the window shows', () => {
    const document = makeDocument(d => [d.el('input', {id: 'field'}, [], {rect: {top: 300}})]);
    Object.assign(document.body.style, {overflow: 'hidden', overflowX: 'hidden', overflowY: 'hidden'});
    // Scrolled down: the body's own box, as tall as the window, has moved up out of it.
    document.body.rect = {left: 0, top: -2000, width: 1000, height: 700};
    assert.equal(visibility.isFillable(document.byId('field')), true);
});

test('visibility: the summary of a closed details is seen, what it folds away is not', () => {
    const document = makeDocument(d => [d.el('details', {}, [d.el('summary', {}, [d.el('input', {id: 'shown'})]),
                                                            d.el('input', {id: 'folded'})])]);
    document.byId('folded').rect = {left: 10, top: 50, width: 200, height: 24};
    assert.equal(visibility.isFillable(document.byId('shown')), true);
    assert.equal(visibility.isFillable(document.byId('folded')), false);
});

// A frame at (100, 100), 400×300, with the field at (10, 10) inside it.
const kFrameBox = {left: 100, top: 100, width: 400, height: 300};
function framedField({frame = {}, field = {}, outerAfter = () => []} = {}) {
    const outer = makeDocument(d => [d.el('iframe', {id: 'frame'}, [],
                                          {style: frame.style, rect: {...kFrameBox, ...frame.rect}}),
                                     ...outerAfter(d)]);
    const inner = makeDocument(d => [d.el('input', {id: 'field'}, [], {rect: field.rect})]);
    inner.defaultView.frameElement = outer.byId('frame');
    inner.defaultView.innerWidth = 400;
    inner.defaultView.innerHeight = 300;
    return inner.byId('field');
}

const frameCases = [
    {name: 'a field in a frame that shows it', expected: true},
    {name: 'a frame of zero size', frame: {rect: {width: 0, height: 0}}, expected: false},
    {name: 'a frame made transparent by a filter', frame: {style: {filter: 'opacity(0)'}}, expected: false},
    {name: 'a faint frame around a faint field', frame: {style: {opacity: '0.7'}}, expected: true},
    {name: 'a frame below the window', frame: {rect: {top: 900}}, expected: false},
    {name: 'a field below what its frame shows', field: {rect: {top: 320}}, expected: false},
    {name: 'a frame covered by the page around it',
     outerAfter: d => [d.el('div', {}, [], {rect: kCover})], expected: false},
    {name: 'a frame whose part with the field is covered',
     outerAfter: d => [d.el('div', {}, [], {rect: {left: 100, top: 100, width: 400, height: 60}})], expected: false},
    {name: 'a frame covered elsewhere',
     outerAfter: d => [d.el('div', {}, [], {rect: {left: 100, top: 300, width: 400, height: 100}})],
     expected: true},
];

for (const row of frameCases) {
    test(`visibility: ${row.name}`, () => {
        assert.equal(visibility.isFillable(framedField(row)), row.expected);
    });
}

// A fill the person asks for may scroll a form into view, but only where the
// person could have scrolled it.
const scrollCases = [
    {name: 'a field below the window', field: {rect: {top: 3000}}, expected: true},
    {name: 'a field below a window that does not scroll', body: {overflowY: 'hidden', overflow: 'hidden'},
     field: {rect: {top: 3000}}, expected: false},
    {name: 'a field below a window that does not scroll sideways', body: {overflowX: 'hidden', overflow: 'hidden'},
     field: {rect: {top: 3000}}, expected: true},
    {name: 'a field cut off by a box that does not scroll',
     wrapper: {style: {overflow: 'hidden', overflowY: 'hidden'}, rect: {left: 0, top: 0, width: 400, height: 5}},
     expected: false},
    {name: 'a field in a box that scrolls', field: {rect: {top: 300}},
     wrapper: {style: {overflow: 'auto', overflowY: 'auto'}, rect: {left: 0, top: 0, width: 400, height: 100}},
     expected: true},
];

for (const row of scrollCases) {
    test(`visibility: scrolling to ${row.name}`, () => {
        const document = makeDocument(d => [d.el('div', {id: 'wrapper'},
                                                 [d.el('input', {id: 'field'}, [], {rect: row.field?.rect})],
                                                 {style: row.wrapper?.style, rect: row.wrapper?.rect})]);
        Object.assign(document.body.style, row.body || {});
        assert.equal(visibility.scrollIntoSight(document.byId('field')), row.expected);
        assert.equal(document.scrolledTo.length, row.expected ? 1 : 0);
    });
}

test('visibility: no scrolling to a field below what a frame that does not scroll shows', () => {
    const field = framedField({field: {rect: {top: 320}}});
    assert.equal(visibility.scrollIntoSight(field), true);
    field.ownerDocument.defaultView.frameElement.attributes.scrolling = 'no';
    assert.equal(visibility.scrollIntoSight(field), false);
});
