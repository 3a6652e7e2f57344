// Whether a person can see a form field. A page can lay out a second, unseen
// login form (hidden, shrunk, pushed out of the window, made transparent,
// covered by something else) and read what a filler puts there, so only fields
// a person could read and type in right now are ever filled. This is the one
// place that decides; every fill asks it again at the moment of filling.
'use strict';

(function (LedgerKeeper) {
    // Smaller than this, as drawn on the screen, a field shows no readable text.
    const kSmallestSide = 10;
    // Below this combined opacity a field is too faint to be taken for a form.
    const kLeastOpacity = 0.5;
    // Where a field is probed for something laid over it, as fractions of its
    // visible box: the centre and four points towards the corners (not on
    // them, where rounded corners let the page behind show through).
    const kProbes = [[0.5, 0.5], [0.2, 0.2], [0.8, 0.2], [0.2, 0.8], [0.8, 0.8]];
    // A small button over one end of a field (one that shows the password,
    // say) may hide one of the outer probes, never the centre.
    const kProbesAllowedToMiss = 1;
    // A label may lie over part of its field, but not over all of it: a cover
    // put inside the label would pass for one.
    const kProbesOnField = 2;

    // The alpha of a computed colour ("rgba(0, 0, 0, 0)", "rgb(1 2 3 / 0.5)",
    // "transparent"); anything else is taken as opaque.
    function alphaOf(colour) {
        const text = String(colour || '').trim().toLowerCase();
        if (text === 'transparent') {
            return 0;
        }
        const inside = /\(([^)]*)\)\s*$/.exec(text);
        if (!inside) {
            return 1;
        }
        const slash = inside[1].split('/');
        const parts = slash.length > 1 ? [slash[1]] : inside[1].split(',');
        if (slash.length === 1 && parts.length < 4) {
            return 1;
        }
        const alpha = parts[parts.length - 1].trim();
        const value = Number.parseFloat(alpha);
        if (Number.isNaN(value)) {
            return 1;
        }
        return alpha.endsWith('%') ? value / 100 : value;
    }

    // The opacity a style gives its element's drawing: `opacity` times every
    // `opacity()` of its filter.
    function opacityOf(style) {
        let opacity = style.opacity === undefined || style.opacity === '' ? 1 : Number(style.opacity);
        for (const match of String(style.filter || '').matchAll(/opacity\(\s*([\d.]+)(%?)\s*\)/g)) {
            opacity *= Number(match[1]) / (match[2] ? 100 : 1);
        }
        return opacity;
    }

    // A mask's image cannot be read back, so a mask counts as hiding unless it
    // is made of gradients every colour of which is mostly opaque.
    function masksAway(style) {
        for (const image of [style.maskImage, style.webkitMaskImage]) {
            if (!image || image === 'none') {
                continue;
            }
            if (!/gradient\(/.test(image) || /url\(|image\(|element\(|paint\(/.test(image) ||
                /luminance/.test(String(style.maskMode || ''))) {
                return true;
            }
            const colours = image.match(/(rgba?|hsla?|hwb|lab|lch|oklab|oklch|color)\([^)]*\)|transparent/g) || [];
            if (colours.length === 0 || colours.some(colour => alphaOf(colour) < kLeastOpacity)) {
                return true;
            }
        }
        return false;
    }

    function isClippedAway(style) {
        return (style.clip && style.clip !== 'auto') || (style.clipPath && style.clipPath !== 'none');
    }

    function clipsContent(style) {
        return [style.overflow, style.overflowX, style.overflowY].some(value => value && value !== 'visible');
    }

    // Text drawn in a transparent colour on a transparent box without a border
    // leaves nothing on the screen.
    function drawsNothing(style) {
        const fill = style.webkitTextFillColor;
        const textAlpha = Math.min(alphaOf(style.color), fill ? alphaOf(fill) : 1);
        if (textAlpha > 0 || alphaOf(style.backgroundColor) > 0 ||
            (style.backgroundImage && style.backgroundImage !== 'none')) {
            return false;
        }
        return ['Top', 'Right', 'Bottom', 'Left'].every(side => {
            const width = Number.parseFloat(style[`border${side}Width`]);
            return !(width > 0) || style[`border${side}Style`] === 'none' ||
                   alphaOf(style[`border${side}Color`]) === 0;
        });
    }

    // The node that holds this one: its parent, or for the top of a shadow
    // tree the element that hosts it.
    function holderOf(node) {
        if (node.parentElement) {
            return node.parentElement;
        }
        const root = node.getRootNode ? node.getRootNode() : null;
        return root && root.host ? root.host : null;
    }

    // An ancestor that keeps what is inside it from being drawn: a closed
    // <details> (its <summary> excepted), hidden="until-found", or
    // content-visibility: hidden.
    function hidesContent(node, style, child) {
        if (style.contentVisibility === 'hidden') {
            return true;
        }
        const hidden = node.getAttribute ? node.getAttribute('hidden') : null;
        if (hidden !== null && hidden.toLowerCase() === 'until-found') {
            return true;
        }
        return node.tagName === 'DETAILS' && !node.open && child && child !== node && child.tagName !== 'SUMMARY';
    }

    function setsOverflow(style) {
        return style.overflowX !== 'visible' || style.overflowY !== 'visible';
    }

    // The root element's overflow, or when it has none the body's, applies to
    // the window, not to the element's own box: the window's edges are what
    // cut off what it does not show.
    function rulesTheWindow(node) {
        const document = node.ownerDocument;
        if (node === document.documentElement) {
            return true;
        }
        const root = document.documentElement;
        return node === document.body && !(root && setsOverflow(document.defaultView.getComputedStyle(root)));
    }

    function intersect(a, b) {
        const left = Math.max(a.left, b.left);
        const top = Math.max(a.top, b.top);
        const right = Math.min(a.left + a.width, b.left + b.width);
        const bottom = Math.min(a.top + a.height, b.top + b.height);
        return {left, top, width: Math.max(0, right - left), height: Math.max(0, bottom - top)};
    }

    function isBigEnough(rect) {
        return rect.width >= kSmallestSide && rect.height >= kSmallestSide;
    }

    // How an element of one document is drawn there: null when something in
    // it or its ancestors hides it, else its opacity and the part of it that
    // shows within the window and within every ancestor that clips.
    function drawingInItsDocument(element) {
        const view = element.ownerDocument.defaultView;
        if (!view) {
            return null;
        }
        const rect = element.getBoundingClientRect();
        if (!isBigEnough(rect)) {
            return null;
        }
        const ownStyle = view.getComputedStyle(element);
        if (ownStyle.visibility !== 'visible' || drawsNothing(ownStyle)) {
            return null;
        }
        let shown = intersect(rect, {left: 0, top: 0, width: view.innerWidth, height: view.innerHeight});
        let opacity = 1;
        for (let node = element, child = null; node && node.nodeType === 1; child = node, node = holderOf(node)) {
            const style = node === element ? ownStyle : view.getComputedStyle(node);
            if (style.display === 'none' || isClippedAway(style) || masksAway(style) ||
                hidesContent(node, style, child)) {
                return null;
            }
            opacity *= opacityOf(style);
            if (node !== element && clipsContent(style) && !rulesTheWindow(node)) {
                shown = intersect(shown, node.getBoundingClientRect());
            }
        }
        return isBigEnough(shown) ? {opacity, shown} : null;
    }

    // The frame element that holds a document, when the document is a
    // same-origin frame's.
    function frameOf(element) {
        const view = element.ownerDocument.defaultView;
        return view && view.frameElement ? view.frameElement : null;
    }

    // A point of a frame's window in the coordinates of the window around it.
    function pointAroundFrame(frame, x, y) {
        const view = frame.ownerDocument.defaultView;
        const style = view.getComputedStyle(frame);
        const box = frame.getBoundingClientRect();
        const scaleX = frame.offsetWidth ? box.width / frame.offsetWidth : 1;
        const scaleY = frame.offsetHeight ? box.height / frame.offsetHeight : 1;
        const insetX = (frame.clientLeft || 0) + (Number.parseFloat(style.paddingLeft) || 0);
        const insetY = (frame.clientTop || 0) + (Number.parseFloat(style.paddingTop) || 0);
        return {x: box.left + (insetX + x) * scaleX, y: box.top + (insetY + y) * scaleY};
    }

    // What a hit test finds for the field itself: the field, something inside
    // it, or one of its labels (a label laid over the field, as some pages
    // draw them, is part of what a person sees as the field).
    function hitKind(field, hit) {
        if (!hit) {
            return 'other';
        }
        if (hit === field || (field.contains && field.contains(hit))) {
            return 'field';
        }
        const labels = field.labels ? Array.from(field.labels) : [];
        return labels.some(label => label === hit || label.contains(hit)) ? 'label' : 'other';
    }

    function rootOf(element) {
        const root = element.getRootNode ? element.getRootNode() : null;
        return root && root.elementFromPoint ? root : element.ownerDocument;
    }

    // Follows one point of the field out through every frame around it: at
    // each level the hit test must find the field, or the frame that holds it.
    function probeOnePoint(field, x, y) {
        const kind = hitKind(field, rootOf(field).elementFromPoint(x, y));
        if (kind === 'other') {
            return kind;
        }
        let point = {x, y};
        for (let frame = frameOf(field); frame; frame = frameOf(frame)) {
            point = pointAroundFrame(frame, point.x, point.y);
            if (rootOf(frame).elementFromPoint(point.x, point.y) !== frame) {
                return 'other';
            }
        }
        return kind;
    }

    // Hit testing passes through what a page marks `pointer-events: none`, so
    // a cover that lets clicks through goes unnoticed here: overriding that for
    // the test (a style sheet over the page) restyles the whole page each
    // time, far too slow for pages of thousands of elements.
    function isUncovered(field, shown) {
        const kinds = kProbes.map(
            ([fx, fy]) => probeOnePoint(field, shown.left + shown.width * fx, shown.top + shown.height * fy));
        const count = wanted => kinds.filter(kind => kind === wanted).length;
        return kinds[0] !== 'other' && count('other') <= kProbesAllowedToMiss && count('field') >= kProbesOnField;
    }

    // A field inside a frame is seen only if the frame is seen too; opacity
    // multiplies through the frames.
    function isVisible(element) {
        let opacity = 1;
        let fieldShown = null;
        for (let current = element; current; current = frameOf(current)) {
            const drawing = drawingInItsDocument(current);
            if (!drawing) {
                return false;
            }
            opacity *= drawing.opacity;
            if (opacity < kLeastOpacity) {
                return false;
            }
            fieldShown = fieldShown || drawing.shown;
        }
        return isUncovered(element, fieldShown);
    }

    // A field the page lets a person type in, whether shown or not.
    function isUsable(field) {
        return field.type !== 'hidden' && field.hidden !== true && !field.disabled && !field.readOnly;
    }

    // A field the page lets a person type in and shows to them now.
    function isFillable(field) {
        return isUsable(field) && isVisible(field);
    }

    function blocksScrolling(overflow) {
        return overflow === 'hidden' || overflow === 'clip';
    }

    // Which ways a box must scroll to show a rectangle it cuts off.
    function axesToScroll(rect, box) {
        return {
            x: rect.left < box.left || rect.left + rect.width > box.left + box.width,
            y: rect.top < box.top || rect.top + rect.height > box.top + box.height,
        };
    }

    function refuses(axes, overflowX, overflowY) {
        return (axes.x && blocksScrolling(overflowX)) || (axes.y && blocksScrolling(overflowY));
    }

    // Whether a person could scroll an element of one document into view
    // there: every box that cuts it off, the window included, scrolls that
    // way. A page that puts a form where no one can scroll keeps it unseen.
    function canScrollToInItsDocument(element) {
        const document = element.ownerDocument;
        const view = document.defaultView;
        const rect = element.getBoundingClientRect();
        for (let node = holderOf(element); node && node.nodeType === 1 && node !== document.body &&
                                           node !== document.documentElement;
             node = holderOf(node)) {
            const style = view.getComputedStyle(node);
            const axes = axesToScroll(rect, node.getBoundingClientRect());
            if (clipsContent(style) && refuses(axes, style.overflowX, style.overflowY)) {
                return false;
            }
        }
        const axes = axesToScroll(rect, {left: 0, top: 0, width: view.innerWidth, height: view.innerHeight});
        const frame = view.frameElement;
        if ((axes.x || axes.y) && frame && String(frame.getAttribute('scrolling')).toLowerCase() === 'no') {
            return false;
        }
        const ruler = [document.documentElement, document.body].find(node => node && rulesTheWindow(node) &&
                                                                             setsOverflow(view.getComputedStyle(node)));
        const rules = ruler ? view.getComputedStyle(ruler) : null;
        return !rules || !refuses(axes, rules.overflowX, rules.overflowY);
    }

    // Brings a field to the middle of the window at once (a page's smooth
    // scrolling would leave it moving), for a fill the person asked for, when
    // a person could have scrolled there. True when it scrolled.
    function scrollIntoSight(field) {
        for (let element = field; element; element = frameOf(element)) {
            if (!canScrollToInItsDocument(element)) {
                return false;
            }
        }
        field.scrollIntoView({block: 'center', inline: 'nearest', behavior: 'instant'});
        return true;
    }

    LedgerKeeper.visibility = {isVisible, isUsable, isFillable, scrollIntoSight, kSmallestSide, kLeastOpacity};
})(globalThis.LedgerKeeper = globalThis.LedgerKeeper || {});
