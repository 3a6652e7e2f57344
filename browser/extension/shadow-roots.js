// Looks into the open shadow roots of a page as well as its plain document:
// many sites build their login form out of web components. A closed shadow
// root is out of reach by design (`element.shadowRoot` is null for it, and a
// page that closes its root asks that nothing outside it reads or fills it),
// so a form inside one is neither found nor filled.
'use strict';

(function (LedgerKeeper) {
    // Every element of `scope` that matches `selector`, with those inside open
    // shadow roots (nested ones too), in the order a person reads them: a shadow
    // root's content stands where its host does.
    function deepQueryAll(scope, selector) {
        const found = [];
        const visit = root => {
            for (const element of root.querySelectorAll('*')) {
                if (element.matches(selector)) {
                    found.push(element);
                }
                if (element.shadowRoot) {
                    visit(element.shadowRoot);
                }
            }
        };
        visit(scope);
        return found;
    }

    // The open shadow roots below `scope`, nested ones too.
    function openShadowRoots(scope) {
        const roots = [];
        const visit = root => {
            for (const element of root.querySelectorAll('*')) {
                if (element.shadowRoot) {
                    roots.push(element.shadowRoot);
                    visit(element.shadowRoot);
                }
            }
        };
        visit(scope);
        return roots;
    }

    LedgerKeeper.shadowRoots = {deepQueryAll, openShadowRoots};
})(globalThis.LedgerKeeper = globalThis.LedgerKeeper || {});
