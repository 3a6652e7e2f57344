#include "gui/toolkit/GuiEdit.h"

#include <QFocusEvent>

namespace lk {

GuiEdit::GuiEdit(QWidget* parent) : FormEditBox<QLineEdit>(parent) {}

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
    FormEditBox<QLineEdit>::focusOutEvent(event);
    if (start >= 0 && length > 0) {
        setSelection(start, length);
    }
}

GuiTextEdit::GuiTextEdit(QWidget* parent) : FormEditBox<QPlainTextEdit>(parent)
{
    setTabChangesFocus(true);
}

void GuiTextEdit::ShowValue(const QString& value)
{
    // setPlainText starts the document afresh, its undo stack included.
    setPlainText(value);
    moveCursor(QTextCursor::Start);
}

void GuiTextEdit::focusInEvent(QFocusEvent* event)
{
    FormEditBox<QPlainTextEdit>::focusInEvent(event);
    // Moving into a box with the Tab key selects its whole text, as in the other boxes.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        selectAll();
    }
}

} // namespace lk
