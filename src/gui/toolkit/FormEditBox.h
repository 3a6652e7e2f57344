#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

class QEvent;
class QFocusEvent;
class QKeyEvent;

namespace lk {

// True for the keys that the main window's accelerators take from the boxes.
bool IsEditAccelerator(const QKeyEvent& event);

// What every edit box of the account form does, whatever Qt widget it is built
// on: the Edit commands' accelerators are left to the window, and the look
// follows the box's read-only state, its focus and the application's palette.
// It is a base over the widget type rather than a watcher of the box's events,
// so it acts only while the box is whole: a watcher would still hear the
// events a widget sends while it is being taken apart.
template <typename Box> class FormEditBox : public Box
{
public:
    explicit FormEditBox(QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ApplyLook();
};

// Built in FormEditBox.cpp for the two kinds of box the form has.
extern template class FormEditBox<QLineEdit>;
extern template class FormEditBox<QPlainTextEdit>;

} // namespace lk
