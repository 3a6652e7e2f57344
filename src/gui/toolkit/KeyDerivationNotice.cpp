#include "gui/toolkit/KeyDerivationNotice.h"

#include "gui/toolkit/TitleRoom.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace lk {

KeyDerivationNotice::KeyDerivationNotice(QWidget* over, const QString& text)
    : m_window(std::make_unique<QProgressDialog>(text, QString(), 0, 0, over))
{
    m_window->setObjectName("KeyDerivationNotice");
    m_window->setWindowTitle("LedgerKeeper");
    m_window->setAccessibleName(text);
    m_window->setCancelButton(nullptr);
    m_window->setWindowModality(Qt::ApplicationModal);
    m_window->setMinimumDuration(0);
    KeepTitleWhole(*m_window);
    m_window->setValue(0);
    m_window->show();
    // The work that follows holds the event loop: the notice is drawn first.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

KeyDerivationNotice::~KeyDerivationNotice()
{
    m_window->hide();
}

} // namespace lk
