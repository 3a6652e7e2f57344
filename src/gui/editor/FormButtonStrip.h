#pragma once

#include <QObject>
#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;
class QScrollArea;

namespace lk {

// Keeps the form's row of buttons (New, Save, Delete, Login) in reach when the
// form does not fit its window, as with a large font or a scaled screen: the
// buttons then leave the scrolling form for a strip below it that does not
// scroll. Once the whole form fits again they go back to their places in it,
// so a window large enough looks as it always did.
class FormButtonStrip final : public QWidget
{
public:
    // Sets the room kept free below the form's visible area (the scroll area's
    // bottom viewport margin, which only the form itself may set).
    using ReserveBelow = std::function<void(int height)>;

    // `form` shows the surface that holds `buttons` at their usual places;
    // `buttonsMoved` runs after each move (the tab order is the form's to set).
    FormButtonStrip(QScrollArea& form, std::vector<QPushButton*> buttons, ReserveBelow reserveBelow,
                    std::function<void()> buttonsMoved);

    // Whether the buttons are in the strip now.
    bool HoldsButtons() const { return m_holds; }

    // Moves the buttons where they belong at the form's present size.
    void Update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FormFits() const;
    void TakeButtons();
    void ReturnButtons();
    // Lays the strip along the bottom of the form's visible area.
    void Follow();

    QScrollArea& m_form;
    std::vector<QPushButton*> m_buttons;
    std::vector<QRect> m_places;
    ReserveBelow m_reserveBelow;
    std::function<void()> m_buttonsMoved;
    bool m_holds = false;
    int m_reserved = 0;
};

} // namespace lk
