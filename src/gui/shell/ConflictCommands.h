#pragma once

#include "gui/shell/ResolveConflictsDialog.h"
#include "gui/toolkit/CommandTable.h"
#include "gui/toolkit/CommandTarget.h"

#include <span>
#include <string>

namespace lk {

class CReaderApp;
class CReaderDoc;
struct AccountConflict;
struct ConflictResolution;

// Tools > Resolve Conflicts... (and the trees' context menu on an account in
// conflict): the dialog that shows an account's versions side by side, on the
// account in the form when it is in conflict, else on the first one. Keeping a
// version that is not protected asks first. Each choice is resolved by the
// store, the windows are refreshed keeping what the user had on screen, and the
// status bar or a message says how it ended.
class ConflictCommands final : public CommandTarget
{
public:
    explicit ConflictCommands(CReaderApp& app) : m_app(app) {}

    bool OnCommand(int id) override;
    // Offered while the active account window lists an account in conflict.
    [[nodiscard]] bool Handles(int id) const override;

    void OnResolveConflicts();

private:
    static std::span<const CommandEntry<ConflictCommands>> Commands();
    // The document the window works on (the newest account window's), or null.
    CReaderDoc* StoreDocument() const;
    bool HasConflicts() const;
    // Resolves one conflict as chosen; false when it did not end resolved.
    bool Settle(CReaderDoc& document, const AccountConflict& conflict, const ResolveConflictsDialog::Choice& choice);
    void TellFailure(const ConflictResolution& resolution) const;

    CReaderApp& m_app;
};

} // namespace lk
