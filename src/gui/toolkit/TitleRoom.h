#pragma once

class QDialog;
class QMessageBox;
class QWidget;

namespace lk {

// How wide a window must be for the window manager to show its whole title
// beside the icon and the title bar's buttons: the title at a bold font a
// little larger than the program's, and room for the rest. A guess on the
// generous side, since the title bar's font is the window manager's.
int TitleBarWidth(const QWidget& window);

// Keeps a dialog at least as wide as its title needs, so that "Unlock
// LedgerKeeper" never shows as "Unlock…eeper".
void KeepTitleWhole(QDialog& dialog);
// The same for a message box, which sizes itself to its text.
void KeepTitleWhole(QMessageBox& box);

} // namespace lk
