/*
 * Keeps the manual as an HTML file in the program folder, writing it from the built-in Qt resource
 * when it is not there. OpenManual then hands that file to the desktop.
 */
#include "gui/shell/HelpManual.h"

#include "core/platform/Folders.h"
#include "core/platform/PrivateFile.h"
#include "core/ports/DesktopPort.h"

#include <QFile>
#include <system_error>

namespace lk {

std::filesystem::path ManualPath(const Folders& folders)
{
    return folders.program / "ledgerkeeper.html";
}

bool EnsureManual(const Folders& folders)
{
    const std::filesystem::path manual = ManualPath(folders);
    std::error_code error;
    // A file already there is used as it is; it is not compared with the resource.
    if (std::filesystem::is_regular_file(manual, error)) {
        return true;
    }
    // Here a value from CreatePrivateFolders counts as failure, as does false from
    // CreatePrivateFolder.
    if (CreatePrivateFolders(folders.product).has_value() || !CreatePrivateFolder(folders.program)) {
        return false;
    }
    QFile resource(":/ledgerkeeper/ledgerkeeper.html");
    if (!resource.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray text = resource.readAll();
    // The resource's bytes are written unchanged, viewed as unsigned bytes with their size.
    return WritePrivateFile(manual, std::span(reinterpret_cast<const std::uint8_t*>(text.constData()),
                                              static_cast<std::size_t>(text.size())));
}

bool OpenManual(DesktopPort& desktop, const Folders& folders)
{
    if (!EnsureManual(folders)) {
        return false;
    }
    return desktop.OpenLocalFile(ManualPath(folders));
}

} // namespace lk
