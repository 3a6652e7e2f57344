// Whether a person can see a form field. A page can lay out a second, unseen
// login form (hidden, shrunk to nothing, pushed off the page, made transparent)
// and read what a filler puts there, so only fields a person could read and
// type in are ever filled.
'use strict';

(function (LedgerKeeper) {
    // Smaller than this a field shows no text: such fields are traps, not input boxes.
    const kSmallestSide = 4;
    // Below this combined opacity a field is as good as invisible.
    const kLeastOpacity = 0.1;

    function isOffPage(rect, view) {
        const right = rect.left + rect.width + view.scrollX;
        const bottom = rect.top + rect.height + view.scrollY;
        const left = rect.left + view.scrollX;
        // A login form sits within the page's width; anything wholly to the left,
        // above, or beyond the right edge of the window is out of a person's sight.
        return right <= 0 || bottom <= 0 || left >= view.innerWidth + view.scrollX;
    }

    function overlaps(inner, outer) {
        return inner.left < outer.left + outer.width && outer.left < inner.left + inner.width &&
               inner.top < outer.top + outer.height && outer.top < inner.top + inner.height;
    }

    function clipsContent(style) {
        return style.overflow !== 'visible' || style.overflowX !== 'visible' || style.overflowY !== 'visible';
    }

    function isClippedAway(style) {
        return (style.clip && style.clip !== 'auto') || (style.clipPath && style.clipPath !== 'none');
    }

    // Checks the element itself and every ancestor in its own document.
    function isShownInItsDocument(element) {
        const view = element.ownerDocument.defaultView;
        if (!view) {
            return false;
        }
        const rect = element.getBoundingClientRect();
        if (rect.width < kSmallestSide || rect.height < kSmallestSide || isOffPage(rect, view)) {
            return false;
        }
        const ownStyle = view.getComputedStyle(element);
        if (ownStyle.visibility !== 'visible') {
            return false;
        }
        let opacity = 1;
        for (let node = element; node && node.nodeType === 1; node = node.parentElement) {
            const style = view.getComputedStyle(node);
            if (style.display === 'none' || isClippedAway(style)) {
                return false;
            }
            opacity *= Number(style.opacity === '' ? 1 : style.opacity);
            if (opacity < kLeastOpacity) {
                return false;
            }
            if (node !== element && clipsContent(style) && !overlaps(rect, node.getBoundingClientRect())) {
                return false;
            }
        }
        return true;
    }

    // A field inside a frame is seen only if the frame is seen too.
    function isVisible(element) {
        for (let current = element; current;) {
            if (!isShownInItsDocument(current)) {
                return false;
            }
            const view = current.ownerDocument.defaultView;
            current = view && view.frameElement ? view.frameElement : null;
        }
        return true;
    }

    function isHiddenInput(field) {
        return field.type === 'hidden' || field.hidden === true;
    }

    // A field the page lets a person type in and shows to them.
    function isFillable(field) {
        return !isHiddenInput(field) && !field.disabled && !field.readOnly && isVisible(field);
    }

    LedgerKeeper.visibility = {isVisible, isFillable, kSmallestSide};
})(globalThis.LedgerKeeper = globalThis.LedgerKeeper || {});
