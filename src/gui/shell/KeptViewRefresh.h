#pragma once

#include "core/document/CReaderDoc.h"

#include <QString>
#include <optional>

namespace lk {

class CMainFrame;

// Reads every account window's list again from the data folder while keeping
// what the user has on screen: the text typed in each form, the account each
// form shows (its new version when nothing was typed), the trees' selection,
// scroll and filter. Returns what the status bar should say about the active
// form's account (changed, gone, in conflict), or nothing. A refresh that the
// user did not ask for goes this way: a change on disk, a conflict resolved.
// With `scan`, the newest window's document reads the folder as that look found it.
QString RefreshKeepingView(CMainFrame& frame, std::optional<FolderScan> scan = std::nullopt);

} // namespace lk
