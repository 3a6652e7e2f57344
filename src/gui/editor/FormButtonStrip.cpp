/*
 * Moves a fixed set of push buttons out of a scroll area's scrolling surface and into a strip
 * along the bottom of the visible area whenever the surface is larger than the room it has, and
 * puts them back at their recorded places once it fits. Event filters on the scroll area and its
 * viewport call Update on resize, move or show. Update compares FormFits with m_holds, moves the
 * buttons only when that answer changes, then runs the moved callback and lays out the strip.
 * m_reserved is the bottom margin handed to the reserve callback, and FormFits adds it back in.
 */
#include "gui/editor/FormButtonStrip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <memory>

namespace lk {

FormButtonStrip::FormButtonStrip(QScrollArea& form, std::vector<QPushButton*> buttons, ReserveBelow reserveBelow,
                                 std::function<void()> buttonsMoved)
    : QWidget(&form), m_form(form), m_buttons(std::move(buttons)), m_reserveBelow(std::move(reserveBelow)),
      m_buttonsMoved(std::move(buttonsMoved))
{
    setObjectName("FormButtonStrip");
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    const int gap = fontMetrics().height() / 3;
    row->setContentsMargins(gap, gap, gap, gap);
    for (const QPushButton* button : m_buttons) {
        // The buttons must already sit at their places on the form surface when the strip is
        // built, because ReturnButtons restores each button by index from these rectangles.
        m_places.push_back(button->geometry());
    }
    hide();
    m_form.installEventFilter(this);
    m_form.viewport()->installEventFilter(this);
}

bool FormButtonStrip::FormFits() const
{
    // The room the form would have without the strip.
    const QSize room = m_form.maximumViewportSize() + QSize(0, m_reserved);
    const QSize surface = m_form.widget()->size();
    return surface.width() <= room.width() && surface.height() <= room.height();
}

void FormButtonStrip::Update()
{
    const bool take = !FormFits();
    if (take != m_holds) {
        if (take) {
            TakeButtons();
        } else {
            ReturnButtons();
        }
        m_holds = take;
        m_buttonsMoved();
    }
    Follow();
}

void FormButtonStrip::TakeButtons()
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        // Login stands apart from the others, as it does in the form.
        if (i + 1 == m_buttons.size()) {
            row->addStretch(1);
        }
        row->addWidget(m_buttons[i]);
    }
    // The strip's height is read only after the buttons are in its layout, so the margin reserved
    // below the form matches the filled row.
    m_reserved = sizeHint().height();
    m_reserveBelow(m_reserved);
    show();
}

void FormButtonStrip::ReturnButtons()
{
    QLayout* row = layout();
    // The items are the layout's to hand over; the buttons are not theirs.
    while (const std::unique_ptr<QLayoutItem> item{row->takeAt(0)}) {
    }
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setParent(m_form.widget());
        m_buttons[i]->setGeometry(m_places[i]);
        m_buttons[i]->show();
    }
    hide();
    m_reserved = 0;
    m_reserveBelow(m_reserved);
}

void FormButtonStrip::Follow()
{
    if (!m_holds) {
        return;
    }
    const QRect view = m_form.viewport()->geometry();
    // The strip starts at the first row below the viewport, which is the bottom margin just
    // reserved.
    setGeometry(view.left(), view.bottom() + 1, view.width(), m_reserved);
}

bool FormButtonStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show) {
        if (watched == &m_form) {
            Update();
        } else if (watched == m_form.viewport() && m_holds) {
            Follow();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lk
