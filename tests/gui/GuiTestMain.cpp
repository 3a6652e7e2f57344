// The main of the tests that need a Qt application: real widgets on Qt's
// offscreen platform by default, inside one QApplication per test program, and
// every setting (the program's and the toolkit's own, such as a file dialog's
// history) in a folder of its own that goes with the run, so that nothing
// touches the settings of the user who runs the tests.
#include <QApplication>
#include <QByteArray>
#include <QSettings>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

// The offscreen platform says so whenever a window is sized; nothing the tests look at.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains("propagateSizeHints")) {
        return;
    }
    qt_message_output(type, context, message);
}

std::filesystem::path MakeSettingsFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lk-settings-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a settings folder");
    }
    return pattern;
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(QuietMessages);
    const std::filesystem::path settingsFolder = MakeSettingsFolder();
    ::setenv("XDG_CONFIG_HOME", settingsFolder.c_str(), 1);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsFolder.string()));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(settingsFolder.string()));

    int result = 0;
    {
        QApplication application(argc, argv);
        result = RUN_ALL_TESTS();
    }
    std::error_code error;
    std::filesystem::remove_all(settingsFolder, error);
    return result;
}
