/*
 * Turns a display style number into colours. FaceColor picks the face, StylePalette builds the
 * whole application palette around it, and the two Apply functions hand that to the application or
 * to a single bar. Only kStyleTinted gets the tinted face; every other value, unknown ones
 * included, gets the light one.
 */
#include "gui/toolkit/DisplayStyle.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace lk {

namespace {

QPalette StylePalette(int style)
{
    QPalette palette;
    const QColor face = FaceColor(style);
    palette.setColor(QPalette::Window, face);
    // Buttons are drawn 3% brighter than the window face (Qt's lighter factor 103), so they stand
    // apart from it on either style.
    palette.setColor(QPalette::Button, face.lighter(103));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor("#f5f8fb"));
    palette.setColor(QPalette::WindowText, QColor("#1f2a36"));
    palette.setColor(QPalette::Text, QColor("#1f2a36"));
    palette.setColor(QPalette::ButtonText, QColor("#1f2a36"));
    palette.setColor(QPalette::Highlight, QColor("#2f7fc1"));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor("#9cc3e6"));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor("#1f2a36"));
    palette.setColor(QPalette::ToolTipBase, QColor("#fffbe6"));
    palette.setColor(QPalette::ToolTipText, QColor("#1f2a36"));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor("#8a96a3"));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor("#8a96a3"));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor("#8a96a3"));
    return palette;
}

} // namespace

QColor FaceColor(int style)
{
    return style == kStyleTinted ? QColor("#dfe8f3") : QColor("#eef1f4");
}

void ApplyApplicationStyle(int style)
{
    // When Fusion can't be created, the current style stays, but the palette below is still
    // applied.
    if (QStyle* fusion = QStyleFactory::create("Fusion")) {
        QApplication::setStyle(fusion);
    }
    QApplication::setPalette(StylePalette(style));
}

void ApplyBarFace(QWidget& bar, int style)
{
    QPalette palette = bar.palette();
    palette.setColor(QPalette::Window, FaceColor(style));
    bar.setPalette(palette);
    // Without auto-fill the bar would not paint its Window colour and would show its parent's
    // background.
    bar.setAutoFillBackground(true);
}

} // namespace lk
