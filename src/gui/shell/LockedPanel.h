#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace lk {

// What the main window shows in place of its account windows while the store
// is locked: that LedgerKeeper is locked, which store, and the button that asks
// for the master password again.
class LockedPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit LockedPanel(QWidget* parent = nullptr);

    // The data folder whose accounts are hidden.
    void ShowStore(const QString& dataFolder);
    QPushButton* UnlockButton() const { return m_unlock; }

signals:
    void UnlockRequested();

private:
    QLabel* m_store = nullptr;
    QPushButton* m_unlock = nullptr;
};

} // namespace lk
