/*
 * Builds the notice that fills the window while it is locked: an icon, a title, a line naming the
 * data folder, and an Unlock button. Clicking the button only emits UnlockRequested, so whatever
 * asks for the password is connected from outside. ShowStore fills in the folder line.
 */
#include "gui/shell/LockedPanel.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lk {

LockedPanel::LockedPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName("LockedPanel");
    setAutoFillBackground(true);
    // The notice takes the room the account windows leave and asks for none:
    // the window's smallest size stays theirs.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* layout = new QVBoxLayout(this);
    // A stretch of 1 above and 2 below puts a third of the free height over the content and two
    // thirds under it.
    layout->addStretch(1);

    auto* picture = new QLabel(this);
    picture->setPixmap(QIcon(":/ledgerkeeper/icons/ledgerkeeper-48.png").pixmap(48, 48));
    picture->setAlignment(Qt::AlignHCenter);
    picture->setAccessibleName("LedgerKeeper");
    layout->addWidget(picture);

    auto* title = new QLabel("LedgerKeeper is locked", this);
    title->setObjectName("LockedTitle");
    QFont larger = title->font();
    // The title is 1.4 times the label's size, so a 10-point font becomes 14 points.
    larger.setPointSizeF(larger.pointSizeF() * 1.4);
    larger.setBold(true);
    title->setFont(larger);
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    layout->addWidget(title);

    m_store = new QLabel(this);
    m_store->setObjectName("LockedStore");
    m_store->setAlignment(Qt::AlignHCenter);
    m_store->setWordWrap(true);
    // Selectable, so the folder path can be copied.
    m_store->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_store);

    m_unlock = new QPushButton("&Unlock...", this);
    m_unlock->setObjectName("UnlockButton");
    m_unlock->setAccessibleDescription("Asks for the master password and shows the accounts again");
    // As the default button, it is the one pressed by Enter.
    m_unlock->setDefault(true);
    // Signal to signal: the click is passed on as UnlockRequested.
    connect(m_unlock, &QPushButton::clicked, this, &LockedPanel::UnlockRequested);
    layout->addWidget(m_unlock, 0, Qt::AlignHCenter);
    layout->addStretch(2);
}

void LockedPanel::ShowStore(const QString& dataFolder)
{
    // The folder is escaped because a QLabel may take text containing markup characters as rich
    // text.
    m_store->setText(QString("The accounts in %1 stay hidden until the master password is given again.")
                         .arg(dataFolder.toHtmlEscaped()));
}

} // namespace lk
