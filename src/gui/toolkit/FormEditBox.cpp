#include "gui/toolkit/FormEditBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>

namespace lk {

bool IsEditAccelerator(const QKeyEvent& event)
{
    const QKeySequence pressed(event.keyCombination());
    for (const char* keys : {"Alt+Backspace", "Shift+Del", "Ctrl+Ins", "Shift+Ins"}) {
        if (pressed == QKeySequence(keys)) {
            return true;
        }
    }
    return false;
}

namespace {

// Leaves the key to the window's shortcuts: an override that is not accepted
// lets the accelerator fire.
bool YieldsToAccelerator(QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (!IsEditAccelerator(*key)) {
        return false;
    }
    key->ignore();
    return true;
}

// The colours a box takes beyond the inherited palette: the face colour for a
// read-only box, and no selection highlight without the focus.
void ApplyEditLook(QWidget& box, bool readOnly)
{
    const QPalette inherited = QApplication::palette(&box);
    const QColor base = inherited.color(readOnly ? QPalette::Window : QPalette::Base);
    QPalette look; // every role not set here follows the inherited palette
    if (readOnly) {
        look.setColor(QPalette::Base, base);
    }
    if (!box.hasFocus()) {
        look.setColor(QPalette::Highlight, base);
        look.setColor(QPalette::HighlightedText, inherited.color(QPalette::Text));
    }
    box.setPalette(look);
}

bool ChangesLook(const QEvent& event)
{
    return event.type() == QEvent::ReadOnlyChange || event.type() == QEvent::ApplicationPaletteChange;
}

} // namespace

template <typename Box> FormEditBox<Box>::FormEditBox(QWidget* parent) : Box(parent)
{
    ApplyLook();
}

template <typename Box> void FormEditBox<Box>::ApplyLook()
{
    ApplyEditLook(*this, this->isReadOnly());
}

template <typename Box> bool FormEditBox<Box>::event(QEvent* event)
{
    if (YieldsToAccelerator(event)) {
        return true;
    }
    return Box::event(event);
}

template <typename Box> void FormEditBox<Box>::changeEvent(QEvent* event)
{
    Box::changeEvent(event);
    if (ChangesLook(*event)) {
        ApplyLook();
    }
}

template <typename Box> void FormEditBox<Box>::focusInEvent(QFocusEvent* event)
{
    Box::focusInEvent(event);
    ApplyLook();
}

template <typename Box> void FormEditBox<Box>::focusOutEvent(QFocusEvent* event)
{
    Box::focusOutEvent(event);
    ApplyLook();
}

template class FormEditBox<QLineEdit>;
template class FormEditBox<QPlainTextEdit>;

} // namespace lk
