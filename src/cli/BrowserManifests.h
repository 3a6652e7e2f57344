#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lk::cli {

// The browsers whose host manifests browser-setup writes.
enum class Browser
{
    Chromium,
    Chrome,
    Firefox,
};

std::string_view BrowserName(Browser browser);

// The host manifest a browser reads to start ledgerkeeper-browser-host for our
// extension, and for no other.
std::string HostManifest(Browser browser, const std::filesystem::path& host);

// The folder of a browser's own host manifests for this user.
std::filesystem::path UserManifestFolder(Browser browser);

// The host program installed with the tool: beside it in a build, else in
// PREFIX/libexec/ledgerkeeper when the tool is PREFIX/bin/ledgerkeeper-cli.
std::optional<std::filesystem::path> InstalledHostProgram();

} // namespace lk::cli
