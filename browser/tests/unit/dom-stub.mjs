// A very small stand-in for a browser document: enough elements, layout boxes
// and computed styles for the content scripts' rules, and a way to load those
// scripts as a browser would (classic scripts sharing one global object).

import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import {fileURLToPath} from 'node:url';

export const extensionFolder = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../extension');

const kDefaultStyle = {
    display: 'block',
    opacity: '1',
    overflow: 'visible',
    overflowX: 'visible',
    overflowY: 'visible',
    clip: 'auto',
    clipPath: 'none',
};

class StubEvent {
    constructor(type, init = {}) {
        this.type = type;
        this.bubbles = Boolean(init.bubbles);
        this.isTrusted = false;
    }
}

// Tag names only, or '*'.
function selectorTags(selector) {
    return selector.split(',').map(part => part.trim().toUpperCase());
}

class StubElement {
    constructor(document, tagName, attributes = {}) {
        this.nodeType = 1;
        this.ownerDocument = document;
        this.tagName = tagName.toUpperCase();
        this.parentElement = null;
        this.children = [];
        this.attributes = {...attributes};
        this.style = {};
        // Inputs are laid out one below the other.
        const row = this.tagName === 'INPUT' ? document.inputsMade++ : 0;
        this.rect = {left: 10, top: 10 + 40 * row, width: 200, height: 24};
        // Only inputs and elements given a box of their own take part in hit tests.
        this.drawn = this.tagName === 'INPUT';
        this.type = attributes.type !== undefined ? attributes.type : this.tagName === 'INPUT' ? 'text' : undefined;
        this.value = attributes.value || '';
        this.hidden = attributes.hidden === 'until-found' ? 'until-found' : 'hidden' in attributes;
        this.open = 'open' in attributes;
        this.disabled = 'disabled' in attributes;
        this.readOnly = 'readonly' in attributes;
        this.id = attributes.id || '';
        this.events = [];
        this.shadowRoot = null;
        // The shadow root this element stands at the top of, if any.
        this.topOfShadow = null;
    }

    getAttribute(name) {
        return name in this.attributes ? String(this.attributes[name]) : null;
    }

    getRootNode() {
        let top = this;
        while (top.parentElement) {
            top = top.parentElement;
        }
        return top.topOfShadow || this.ownerDocument;
    }

    // An open root is seen as `shadowRoot`; a closed one only by its page.
    attachShadow({mode}, children = []) {
        const root = new StubShadowRoot(this, children);
        if (mode === 'open') {
            this.shadowRoot = root;
        }
        this.closedRoot = root;
        return root;
    }

    matches(selector) {
        const tags = selectorTags(selector);
        return tags.includes('*') || tags.includes(this.tagName);
    }

    contains(node) {
        for (let current = node; current; current = current.parentElement) {
            if (current === this) {
                return true;
            }
        }
        return false;
    }

    // The labels that wrap this field or name it by its id.
    get labels() {
        const all = [...this.ownerDocument.body.descendants()].filter(node => node.tagName === 'LABEL');
        return all.filter(label => label.contains(this) || (this.id && label.attributes.for === this.id));
    }

    scrollIntoView() {
        this.ownerDocument.scrolledTo.push(this);
    }

    get form() {
        for (let node = this.parentElement; node; node = node.parentElement) {
            if (node.tagName === 'FORM') {
                return node;
            }
        }
        return null;
    }

    append(...children) {
        for (const child of children) {
            child.parentElement = this;
            this.children.push(child);
        }
        return this;
    }

    *descendants() {
        for (const child of this.children) {
            yield child;
            yield* child.descendants();
        }
    }

    querySelectorAll(selector) {
        return [...this.descendants()].filter(node => node.matches(selector));
    }

    getBoundingClientRect() {
        return {...this.rect};
    }

    dispatchEvent(event) {
        this.events.push(event.type);
        return true;
    }
}

// A shadow root: its elements' hit tests find, as a browser's do, what lies
// over them in the document around, or the host of a root nested inside.
class StubShadowRoot {
    constructor(host, children) {
        this.host = host;
        this.children = [];
        for (const child of children) {
            child.topOfShadow = this;
            this.children.push(child);
        }
    }

    *descendants() {
        for (const child of this.children) {
            yield child;
            yield* child.descendants();
        }
    }

    querySelectorAll(selector) {
        return [...this.descendants()].filter(node => node.matches(selector));
    }

    get activeElement() {
        return null;
    }

    elementFromPoint(x, y) {
        return this.host.ownerDocument.elementFromPoint(x, y, this);
    }
}

class StubDocument {
    constructor() {
        this.nodeType = 9;
        this.body = new StubElement(this, 'body');
        this.body.rect = {left: 0, top: 0, width: 1000, height: 2000};
        this.activeElement = this.body;
        this.listeners = [];
        this.scrolledTo = [];
        this.inputsMade = 0;
        this.defaultView = {
            scrollX: 0,
            scrollY: 0,
            innerWidth: 1000,
            innerHeight: 700,
            frameElement: null,
            Event: StubEvent,
            getComputedStyle: element => this.computedStyle(element),
        };
    }

    computedStyle(element) {
        let visibility = 'visible';
        for (let node = element; node; node = node.parentElement) {
            if (node.style.visibility) {
                visibility = node.style.visibility;
                break;
            }
        }
        return {...kDefaultStyle, ...element.style, visibility};
    }

    querySelectorAll(selector) {
        return this.body.querySelectorAll(selector);
    }

    // The element drawn on top at a point: of those drawn whose box holds it,
    // the last in the order read, shadow roots' content included (no stacking
    // contexts here). Seen from a shadow root (`scope`), an element inside a
    // root that `scope` does not hold is given as the host that holds it.
    elementFromPoint(x, y, scope = this) {
        if (x < 0 || y < 0 || x >= this.defaultView.innerWidth || y >= this.defaultView.innerHeight) {
            return null;
        }
        let top = this.body;
        for (const node of this.drawnOrder(this.body)) {
            const {left, top: upper, width, height} = node.rect;
            if (node.drawn && x >= left && x < left + width && y >= upper && y < upper + height) {
                top = node;
            }
        }
        return this.retarget(top, scope);
    }

    *drawnOrder(parent) {
        for (const child of parent.children) {
            yield child;
            if (child.shadowRoot || child.closedRoot) {
                yield* this.drawnOrder(child.shadowRoot || child.closedRoot);
            }
            yield* this.drawnOrder(child);
        }
    }

    retarget(node, scope) {
        let found = node;
        for (let root = found.getRootNode(); root !== this && root !== scope; root = found.getRootNode()) {
            const inside = [];
            for (let around = scope; around !== this && around; around = around.host.getRootNode()) {
                inside.push(around);
            }
            if (inside.includes(root)) {
                break;
            }
            found = root.host;
        }
        return found;
    }

    addEventListener(type, listener) {
        this.listeners.push({type, listener});
    }

    // Typing as a person does: the value changes, then a trusted input event.
    // Typed inside a shadow root, the event reaches the document as its
    // outermost host's, the field first on its path.
    type(field, text) {
        field.value = text;
        let target = field;
        for (let root = target.getRootNode(); root !== this; root = target.getRootNode()) {
            target = root.host;
        }
        for (const {type, listener} of this.listeners) {
            if (type === 'input') {
                listener({type: 'input', isTrusted: true, target, composedPath: () => [field, target]});
            }
        }
    }

    // el('form', {}, [el('input', {id: 'user'}), ...]) builds a subtree.
    el(tagName, attributes = {}, children = [], {style = {}, rect = null} = {}) {
        const element = new StubElement(this, tagName, attributes);
        Object.assign(element.style, style);
        if (rect) {
            element.rect = {...element.rect, ...rect};
            element.drawn = true;
        }
        return element.append(...children);
    }

    byId(id) {
        return [...this.body.descendants()].find(node => node.id === id);
    }
}

export function makeDocument(build) {
    const document = new StubDocument();
    document.body.append(...build(document));
    return document;
}

// The content scripts, loaded in the order the manifest gives, into a fresh
// global object; returns that object's LedgerKeeper namespace.
export function loadContentScripts(names = ['visibility.js', 'shadow-roots.js', 'login-form.js', 'form-filler.js']) {
    const context = vm.createContext({});
    for (const name of names) {
        const file = path.join(extensionFolder, name);
        vm.runInContext(fs.readFileSync(file, 'utf8'), context, {filename: file});
    }
    return context.LedgerKeeper;
}
