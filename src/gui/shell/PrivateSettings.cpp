#include "gui/shell/PrivateSettings.h"

#include "core/platform/Folders.h"
#include "core/platform/PrivatePermissions.h"
#include "gui/shell/QtUpdateSettings.h"

#include <QSettings>

namespace lk {

std::filesystem::path MakeSettingsPrivate()
{
    const QString name = QSettings(QtUpdateSettings::kOrganisation, QtUpdateSettings::kApplication).fileName();
    std::filesystem::path file = name.toStdString();
    // The settings' folder and any missing above it are the user's only.
    if (!CreatePrivateFolders(file.parent_path()).has_value()) {
        MakePrivateFile(file);
    }
    return file;
}

} // namespace lk
