/*
 * Builds the native-messaging host manifests and finds where they belong. HostManifest makes the
 * JSON a browser reads, naming the host program and the one extension allowed to start it.
 * UserManifestFolder gives each browser's folder for this user, under the XDG config folder or the
 * home folder. InstalledHostProgram finds the host program from the running tool's own path.
 */
#include "cli/BrowserManifests.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace lk::cli {
namespace {

// The variable's folder when it is set and not empty, else fallbackUnderHome under HOME, or under
// the working folder when HOME is unset: with XDG_CONFIG_HOME unset and HOME=/home/u, ".config"
// gives /home/u/.config.
std::filesystem::path FolderOf(const char* variable, const char* fallbackUnderHome)
{
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
        return value;
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / fallbackUnderHome;
}

} // namespace

std::string_view BrowserName(Browser browser)
{
    switch (browser) {
    case Browser::Chromium:
        return "chromium";
    case Browser::Chrome:
        return "chrome";
    case Browser::Firefox:
        return "firefox";
    }
    // Reached only for a value outside the enum's three.
    return "";
}

std::string HostManifest(Browser browser, const std::filesystem::path& host)
{
    // An ordered_json keeps the keys in the order written here.
    nlohmann::ordered_json manifest = {{"name", LEDGERKEEPER_HOST_NAME},
                                       {"description", "LedgerKeeper fills the browser's login forms"},
                                       {"path", host.string()},
                                       {"type", "stdio"}};
    if (browser == Browser::Firefox) {
        manifest["allowed_extensions"] = {LEDGERKEEPER_GECKO_ID};
    } else {
        // The macro's id is joined into the literal at compile time.
        manifest["allowed_origins"] = {"chrome-extension://" LEDGERKEEPER_EXTENSION_ID "/"};
    }
    return manifest.dump(2) + "\n";
}

std::filesystem::path UserManifestFolder(Browser browser)
{
    switch (browser) {
    case Browser::Chromium:
        return FolderOf("XDG_CONFIG_HOME", ".config") / "chromium" / "NativeMessagingHosts";
    case Browser::Chrome:
        return FolderOf("XDG_CONFIG_HOME", ".config") / "google-chrome" / "NativeMessagingHosts";
    case Browser::Firefox:
        break;
    }
    // Firefox's folder hangs off HOME itself, since the variable asked for is HOME.
    return FolderOf("HOME", ".") / ".mozilla" / "native-messaging-hosts";
}

std::optional<std::filesystem::path> InstalledHostProgram()
{
    std::error_code error;
    // On Linux, /proc/self/exe links to the running program; a failed read leaves error set and
    // the tool without a host.
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (error) {
        return std::nullopt;
    }
    // The build's layout is tried first; the first regular file found is returned.
    for (const std::filesystem::path& candidate :
         {folder / "ledgerkeeper-browser-host",
          folder.parent_path() / "libexec" / "ledgerkeeper" / "ledgerkeeper-browser-host"}) {
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate.lexically_normal();
        }
    }
    return std::nullopt;
}

} // namespace lk::cli
