#pragma once

#include <QStatusBar>

namespace lk {

// A status bar whose passing message ends in "..." where the permanent panes
// (the lock key indicators) begin, instead of being cut off mid-letter under
// them; the whole message is the bar's tooltip. The message itself is kept
// whole: currentMessage() returns what was shown.
class ElidedStatusBar final : public QStatusBar
{
public:
    explicit ElidedStatusBar(QWidget* parent = nullptr);

    // The message as it is drawn at the bar's present width.
    QString DrawnMessage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the message is drawn: from the left edge to the first permanent pane.
    QRect MessageRect() const;
};

} // namespace lk
