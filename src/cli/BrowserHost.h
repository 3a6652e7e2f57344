#pragma once

#include "core/platform/Folders.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <span>
#include <string>

namespace lk::cli {

// Who may call the browser's host, and which store it serves.
struct BrowserHostSettings
{
    std::string chromiumExtensionId; // 32 letters a-p
    std::string geckoExtensionId;
    Folders folders;
    // The window program that "show-window" starts when no window runs.
    std::filesystem::path windowProgram;
};

// Whether the browser started the host for our extension: Chromium and Chrome
// pass "chrome-extension://ID/" first, Firefox the manifest's path and then the
// extension's id.
bool IsOurExtension(std::span<const std::string> args, const BrowserHostSettings& settings);

// The browser's host: reads framed requests from `input` and writes one framed
// answer to each on `output`, until the browser closes the input. Returns the
// exit status: 0 at the input's end, 1 for a caller that is not our extension
// (nothing read or written) or a message that breaks the framing.
int RunBrowserHost(std::span<const std::string> args, const BrowserHostSettings& settings, int input, int output);

// The answer to one request, as RunBrowserHost gives it.
nlohmann::json AnswerBrowserRequest(const nlohmann::json& request, const BrowserHostSettings& settings);

} // namespace lk::cli
