#include "gui/toolkit/GuiEdit.h"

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

// What the two kinds of box have in common, watched on the box's own events:
// the Edit commands' accelerators are left to the window, and the look follows
// the box's read-only state, its focus and the application's palette.
template <typename Box> class EditBoxBehaviour final : public QObject
{
public:
    explicit EditBoxBehaviour(Box& box) : QObject(&box), box_(box)
    {
        box_.installEventFilter(this);
        ApplyEditLook(box_, box_.isReadOnly());
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &box_) {
            return false;
        }
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // An override that is not accepted lets the window's accelerator fire.
            if (IsEditAccelerator(*static_cast<QKeyEvent*>(event))) {
                event->ignore();
                return true;
            }
            break;
        case QEvent::ReadOnlyChange:
        case QEvent::ApplicationPaletteChange:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The focus has moved and the state changed before the box hears of it.
            ApplyEditLook(box_, box_.isReadOnly());
            break;
        default:
            break;
        }
        return false;
    }

private:
    Box& box_;
};

} // namespace

GuiEdit::GuiEdit(QWidget* parent) : QLineEdit(parent)
{
    new EditBoxBehaviour<QLineEdit>(*this);
}

void GuiEdit::ShowValue(const QString& value)
{
    // setText drops the box's whole undo history; clear(), insert() and deleting
    // a selection are edits that Undo takes back.
    setText(value);
    setCursorPosition(0);
}

void GuiEdit::focusOutEvent(QFocusEvent* event)
{
    // Qt drops a line edit's selection when it loses the focus; the form keeps it.
    const int start = selectionStart();
    const int length = selectedText().size();
    QLineEdit::focusOutEvent(event);
    if (start >= 0 && length > 0) {
        setSelection(start, length);
    }
}

GuiTextEdit::GuiTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    new EditBoxBehaviour<QPlainTextEdit>(*this);
}

void GuiTextEdit::ShowValue(const QString& value)
{
    // setPlainText starts the document afresh, its undo stack included.
    setPlainText(value);
    moveCursor(QTextCursor::Start);
}

void GuiTextEdit::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    // Moving into a box with the Tab key selects its whole text, as in the other boxes.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        selectAll();
    }
}

} // namespace lk
