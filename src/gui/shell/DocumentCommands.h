#pragma once

#include "gui/toolkit/CommandTable.h"
#include "gui/toolkit/CommandTarget.h"

#include <span>

namespace lk {

class CReaderDoc;

// The commands that the document answers in the window: Import, Import CSV,
// Export, Export CSV, Printing Format and its own Help. They are offered to the document after
// the form and before the account window.
class DocumentCommands final : public CommandTarget
{
public:
    explicit DocumentCommands(CReaderDoc& document) : m_document(document) {}

    bool OnCommand(int id) override;
    [[nodiscard]] bool Handles(int id) const override;
    void OnDocHelp();

private:
    static std::span<const CommandEntry<DocumentCommands>> Commands();

    CReaderDoc& m_document;
};

} // namespace lk
