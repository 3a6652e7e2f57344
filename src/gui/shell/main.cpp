#include "core/browser/WindowInstance.h"
#include "core/platform/Folders.h"
#include "core/platform/MemoryTuning.h"
#include "gui/shell/CReaderApp.h"
#include "gui/shell/CommandLine.h"

#include <QApplication>
#include <chrono>
#include <iostream>

int main(int argc, char* argv[])
{
    using namespace std::chrono_literals;
    // Before the application object: --version and --help need no display.
    if (lk::AnswerCommandLine({argv + 1, argv + argc}, std::cout) == lk::StartRequest::Answered) {
        return 0;
    }
    // One window per data folder: a second start brings the first one up.
    const lk::Folders folders = lk::Folders::ForThisUser();
    const std::optional<lk::WindowClaim> claim = lk::WindowClaim::Take(folders.data);
    if (!claim) {
        // The first window may still be starting: it listens within moments.
        lk::BringUpWindow(folders.data, 3s);
        return 0;
    }
    lk::KeepFreedMemoryForReuse();
    QApplication application(argc, argv);
    lk::AppOptions options;
    options.folders = folders;
    lk::CReaderApp theApp(std::move(options));
    if (!theApp.InitInstance()) {
        return 0;
    }
    return QApplication::exec();
}
