// Finds the box in which a page asks for a one-time code: the one the page
// marks as such (autocomplete "one-time-code"), or, on a page that asks for no
// password (the step after it), the one short box for digits. A page with
// several such boxes gets no code by guess: a code typed into the wrong box
// would be shown to whoever reads that box.
'use strict';

(function (LedgerKeeper) {
    const kTextTypes = new Set(['text', 'tel', 'number']);
    // Codes have 6 to 8 digits; a box limited to that or a little more is a code box.
    const kShortestCode = 6;
    const kLongestBox = 10;

    function attribute(field, name) {
        return (field.getAttribute && field.getAttribute(name)) || '';
    }

    function fieldType(field) {
        return (field.type || 'text').toLowerCase();
    }

    function marksItselfOneTimeCode(field) {
        return attribute(field, 'autocomplete').toLowerCase().split(/\s+/).includes('one-time-code');
    }

    function takesDigits(field) {
        const type = fieldType(field);
        const inputMode = attribute(field, 'inputmode').toLowerCase();
        const pattern = attribute(field, 'pattern');
        return type === 'number' || type === 'tel' || inputMode === 'numeric' || /\[0-9\]|\\d/.test(pattern);
    }

    function isShort(field) {
        const maxLength = Number.parseInt(attribute(field, 'maxlength'), 10);
        return Number.isInteger(maxLength) && maxLength >= kShortestCode && maxLength <= kLongestBox;
    }

    function findOneTimeCodeField(document, isFillable) {
        const inputs = LedgerKeeper.shadowRoots.deepQueryAll(document, 'input')
                           .filter(field => kTextTypes.has(fieldType(field)) || fieldType(field) === 'password')
                           .filter(field => isFillable(field));
        const marked = inputs.find(field => fieldType(field) !== 'password' && marksItselfOneTimeCode(field));
        if (marked) {
            return marked;
        }
        if (inputs.some(field => fieldType(field) === 'password')) {
            return null;
        }
        const guesses = inputs.filter(field => takesDigits(field) && (isShort(field) || fieldType(field) !== 'text'));
        return guesses.length === 1 ? guesses[0] : null;
    }

    LedgerKeeper.oneTimeCode = {findOneTimeCodeField};
})(globalThis.LedgerKeeper = globalThis.LedgerKeeper || {});
