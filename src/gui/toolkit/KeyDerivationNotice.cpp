#include "gui/toolkit/KeyDerivationNotice.h"

#include "gui/toolkit/TitleRoom.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <exception>
#include <thread>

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
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

KeyDerivationNotice::~KeyDerivationNotice()
{
    m_window->hide();
}

void KeyDerivationNotice::RunAside(const std::function<void()>& work) const
{
    // Input waits, as it did while the work held the event loop; so do the
    // file system's notices, which the work itself causes by rewriting files.
    // Timers run, but the window's own (idle lock, folder follower) hold off
    // while a modal window such as this notice is open.
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    worker.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace lk
