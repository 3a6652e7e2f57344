#include "gui/toolkit/ElidedStatusBar.h"

#include <QPainter>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace lk {
namespace {

constexpr int kMargin = 6;

} // namespace

ElidedStatusBar::ElidedStatusBar(QWidget* parent) : QStatusBar(parent)
{
    connect(this, &QStatusBar::messageChanged, this, [this](const QString& message) { setToolTip(message); });
}

QRect ElidedStatusBar::MessageRect() const
{
    // While a message shows, the bar hides its ordinary widgets: every child
    // still visible is a permanent pane or the size grip.
    int right = width() - kMargin;
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible()) {
            right = std::min(right, child->x() - 2);
        }
    }
    return {kMargin, 0, std::max(0, right - kMargin), height()};
}

QString ElidedStatusBar::DrawnMessage() const
{
    return fontMetrics().elidedText(currentMessage(), Qt::ElideRight, MessageRect().width());
}

void ElidedStatusBar::paintEvent(QPaintEvent* /*event*/)
{
    // As the toolkit's own bar paints, but with the message elided to its room.
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && qobject_cast<const QSizeGrip*>(child) == nullptr) {
            QStyleOption frame(option);
            frame.rect = child->geometry().adjusted(-1, -1, 1, 1);
            style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &frame, &painter, child);
        }
    }
    if (!currentMessage().isEmpty()) {
        painter.setPen(palette().windowText().color());
        painter.drawText(MessageRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, DrawnMessage());
    }
}

} // namespace lk
