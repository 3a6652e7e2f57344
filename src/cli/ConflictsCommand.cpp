#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "cli/Store.h"
#include "cli/VisibleText.h"
#include "core/document/ConflictFields.h"
#include "core/editor/FormBoxes.h"
#include "core/platform/TextConversion.h"

#include <ostream>

namespace lk::cli {
namespace {

struct FieldNames
{
    std::string_view label; // as the form and `show` name the field
    std::string_view json;
};

FieldNames NamesOf(AccountField field)
{
    switch (field) {
    case AccountField::Name:
        return {"Account", "name"};
    case AccountField::Url:
        return {"URL", "url"};
    case AccountField::UserName:
        return {"User Name", "userName"};
    case AccountField::AccountId:
        return {"Account ID", "accountId"};
    case AccountField::Password:
        return {"Password", "password"};
    case AccountField::Comment:
        return {"Comment", "comment"};
    case AccountField::Other:
        break;
    }
    return {"Other fields", "other"};
}

// A differing field of one version as `show` would print it; passwords masked.
std::string ShownField(const AccountRecord& record, AccountField field)
{
    const FormBoxes boxes = ShownBoxes(record);
    switch (field) {
    case AccountField::Name:
        return ToEightBit(boxes.account);
    case AccountField::Url:
        return ToEightBit(boxes.url);
    case AccountField::UserName:
        return ToEightBit(boxes.userName);
    case AccountField::AccountId:
        return ToEightBit(boxes.accountId);
    case AccountField::Password:
        return boxes.password.empty() ? std::string() : std::string("********");
    case AccountField::Comment:
        return ToEightBit(boxes.comment);
    case AccountField::Other:
        break;
    }
    return "differ";
}

void WriteConflictsText(std::ostream& out, const std::vector<AccountConflict>& conflicts)
{
    for (const AccountConflict& conflict : conflicts) {
        const std::vector<AccountField> fields = DifferingFields(conflict);
        // Names and fields may come from another machine: none may steer the terminal.
        out << VisibleText(ToEightBit(conflict.Name())) << '\n';
        for (std::size_t i = 0; i < conflict.versions.size(); ++i) {
            const AccountVersion& version = conflict.versions[i];
            out << "  " << VisibleText(version.fileName) << (i == 0 ? " (the account's own file)" : "") << '\n';
            for (const AccountField field : fields) {
                out << "    " << NamesOf(field).label << ": " << VisibleText(ShownField(version.record, field)) << '\n';
            }
            out << "    Uses: " << version.record.UseCount << '\n';
        }
    }
}

void WriteConflictsJson(std::ostream& out, const std::vector<AccountConflict>& conflicts)
{
    out << '[';
    const char* separator = "\n";
    for (const AccountConflict& conflict : conflicts) {
        out << separator << "  {\"name\": " << JsonString(ToEightBit(conflict.Name())) << ", \"differs\": [";
        const std::vector<AccountField> fields = DifferingFields(conflict);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            out << (i == 0 ? "" : ", ") << JsonString(NamesOf(fields[i]).json);
        }
        out << "], \"versions\": [";
        for (std::size_t i = 0; i < conflict.versions.size(); ++i) {
            out << (i == 0 ? "" : ", ") << "{\"file\": " << JsonString(conflict.versions[i].fileName)
                << ", \"account\": ";
            WriteAccountJson(out, conflict.versions[i].record, false);
            out << '}';
        }
        out << "]}";
        separator = ",\n";
    }
    out << (conflicts.empty() ? "]\n" : "\n]\n");
}

class ConflictsCommand final : public Command
{
public:
    std::string_view Name() const override { return "conflicts"; }
    std::string_view Synopsis() const override
    {
        return "conflicts [--json]\n"
               "    the accounts in conflict: another file of the data folder (a folder-sync tool's conflict\n"
               "    copy, a copy made by hand) holds a version that differs in more than the use count; each\n"
               "    with its versions' files, the account's own file first, and the fields that differ\n"
               "    (passwords masked); with --json as a JSON array (no password)";
    }

    int Execute(Store& store, const std::vector<std::string>& args, std::ostream& out, std::ostream&) override
    {
        const Arguments arguments(args, {}, {"--json"});
        if (!arguments.Positional().empty()) {
            throw UsageError{"conflicts takes no arguments"};
        }
        const std::vector<AccountConflict> conflicts = store.document.Conflicts();
        if (arguments.Flag("--json")) {
            WriteConflictsJson(out, conflicts);
        } else {
            WriteConflictsText(out, conflicts);
        }
        return kDone;
    }
};

} // namespace

std::unique_ptr<Command> MakeConflictsCommand()
{
    return std::make_unique<ConflictsCommand>();
}

} // namespace lk::cli
