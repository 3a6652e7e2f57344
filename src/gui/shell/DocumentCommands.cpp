/*
 * Maps the document's menu commands to CReaderDoc's own handlers. Handles and OnCommand both
 * consult the one static table, so an id missing from it is neither offered nor run.
 */
#include "gui/shell/DocumentCommands.h"

#include "core/document/CReaderDoc.h"
#include "gui/shell/HelpManual.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/CommandTable.h"

namespace lk {

std::span<const CommandEntry<DocumentCommands>> DocumentCommands::Commands()
{
    // Five entries forward straight to the document; Help goes through OnDocHelp, which needs the
    // document's desktop and folders.
    static constexpr CommandEntry<DocumentCommands> kTable[] = {
        {cmd::kImport, [](DocumentCommands& self) { self.m_document.OnImport(); }},
        {cmd::kImportCsv, [](DocumentCommands& self) { self.m_document.OnImportCsv(); }},
        {cmd::kExport, [](DocumentCommands& self) { self.m_document.OnExport(); }},
        {cmd::kExportCsv, [](DocumentCommands& self) { self.m_document.OnExportCsv(); }},
        {cmd::kPrintingFormat, [](DocumentCommands& self) { self.m_document.OnPrintingFormat(); }},
        {cmd::kHelpIndex, [](DocumentCommands& self) { self.OnDocHelp(); }},
    };
    return kTable;
}

bool DocumentCommands::Handles(int id) const
{
    return TableHandles(Commands(), *this, id);
}

bool DocumentCommands::OnCommand(int id)
{
    // RunFromTable alone decides here, with no separate Handles check.
    return RunFromTable(Commands(), *this, id);
}

void DocumentCommands::OnDocHelp()
{
    OpenManual(m_document.Desktop(), m_document.GetFolders());
}

} // namespace lk
