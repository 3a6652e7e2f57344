#include "gui/toolkit/TitleRoom.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <algorithm>

namespace lk {
namespace {

// The icon, the minimise, maximise and close buttons and the margins of a
// common title bar, in pixels of the program's font at its usual size.
constexpr int kTitleBarFurniture = 170;

} // namespace

int TitleBarWidth(const QWidget& window)
{
    QFont font = window.font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    const QFontMetrics metrics(font);
    const int furniture = kTitleBarFurniture * QFontMetrics(window.font()).height() / 16;
    return metrics.horizontalAdvance(window.windowTitle()) + std::max(furniture, kTitleBarFurniture);
}

void KeepTitleWhole(QDialog& dialog)
{
    dialog.setMinimumWidth(std::max(dialog.minimumWidth(), TitleBarWidth(dialog)));
}

void KeepTitleWhole(QMessageBox& box)
{
    // A message box fixes its own size from its text; a spacer across its
    // grid is the width it keeps to.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    grid->addItem(new QSpacerItem(TitleBarWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                  1, grid->columnCount());
}

} // namespace lk
