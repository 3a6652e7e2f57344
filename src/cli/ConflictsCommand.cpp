/*
 * Prints the accounts that the store reports in conflict, for the `conflicts` command, either as
 * indented text or as a JSON array. Execute reads the conflicts from the store's document once and
 * hands them to one of two writers. Each writer asks DifferingFields which fields to show and
 * TwoFactorOfVersions for each version's two-factor state; that second list is indexed like the
 * versions. LabelOf, KeyOf and ShownField turn a field into its label, its JSON key and its shown
 * value. In all three, the two-factor field is handled apart from the form's boxes, and a field
 * without a box falls back to a catch-all.
 */
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "cli/NotProtectedMark.h"
#include "cli/Store.h"
#include "cli/VisibleText.h"
#include "core/document/ConflictFields.h"
#include "core/editor/FormBoxes.h"
#include "core/platform/TextConversion.h"

#include <algorithm>
#include <ostream>

namespace lk::cli {
namespace {

// The two-factor secret has no box on the form, so its label comes from its own constant; a field
// that BoxFieldOf does not know is shown under "Other fields".
std::string_view LabelOf(AccountField field)
{
    if (field == AccountField::TwoFactor) {
        return kTwoFactorLabel;
    }
    const BoxField* boxField = BoxFieldOf(field);
    return boxField != nullptr ? boxField->label : "Other fields";
}

// The same split as LabelOf, for the JSON key: the two-factor key, a box's own key, or "other" for
// a field without a box.
std::string_view KeyOf(AccountField field)
{
    if (field == AccountField::TwoFactor) {
        return kTwoFactorKey;
    }
    const BoxField* boxField = BoxFieldOf(field);
    return boxField != nullptr ? boxField->key : "other";
}

// A differing field of one version, shown in `boxes`, as `show` would print
// it; passwords masked, the two-factor secret told by `twoFactor` alone.
std::string ShownField(const FormBoxes& boxes, TwoFactorHeld twoFactor, AccountField field)
{
    if (field == AccountField::TwoFactor) {
        return std::string(TwoFactorText(twoFactor));
    }
    const BoxField* boxField = BoxFieldOf(field);
    // A field with no box gives "differ": only the fact that the versions differ is shown, never a
    // value.
    if (boxField == nullptr) {
        return "differ";
    }
    // The password prints as eight asterisks whatever its length, and as nothing when empty, so
    // its length is not told.
    if (field == AccountField::Password) {
        return boxes.password.empty() ? std::string() : std::string("********");
    }
    // Any other box is read through the member pointer held in its BoxField and turned from UTF-16
    // into eight-bit text.
    return ToEightBit(boxes.*boxField->box);
}

void WriteConflictsText(std::ostream& out, const std::vector<AccountConflict>& conflicts)
{
    for (const AccountConflict& conflict : conflicts) {
        // The differing fields are worked out once per conflict and used for every version, so
        // each version prints the same set of lines; twoFactor lines up with conflict.versions by
        // position.
        const std::vector<AccountField> fields = DifferingFields(conflict);
        const std::vector<TwoFactorHeld> twoFactor = TwoFactorOfVersions(conflict);
        // Names and fields may come from another machine: none may steer the terminal.
        out << VisibleText(ToEightBit(conflict.Name())) << '\n';
        for (std::size_t i = 0; i < conflict.versions.size(); ++i) {
            const AccountVersion& version = conflict.versions[i];
            // Version 0 is marked as the account's own file; the versions after it are the other
            // files holding the account.
            out << "  " << VisibleText(version.fileName) << (i == 0 ? " (the account's own file)" : "")
                << (version.record.NotProtected ? kNotProtectedMark : "") << '\n';
            const FormBoxes boxes = ShownBoxes(version.record);
            for (const AccountField field : fields) {
                out << "    " << LabelOf(field) << ": " << VisibleText(ShownField(boxes, twoFactor[i], field)) << '\n';
            }
            // The use count is printed for every version, whether or not it is among the differing
            // fields.
            out << "    Uses: " << version.record.UseCount << '\n';
        }
    }
}

void WriteConflictsJson(std::ostream& out, const std::vector<AccountConflict>& conflicts)
{
    out << '[';
    // The separator starts as a newline and becomes ",\n" after the first object, so each object
    // sits on a line of its own and none has a trailing comma.
    const char* separator = "\n";
    for (const AccountConflict& conflict : conflicts) {
        out << separator << "  {\"name\": " << JsonString(ToEightBit(conflict.Name())) << ", \"differs\": [";
        const std::vector<AccountField> fields = DifferingFields(conflict);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            out << (i == 0 ? "" : ", ") << JsonString(KeyOf(fields[i]));
        }
        // The twoFactor key is written for the versions only when the secret's state is among the
        // differing fields.
        const bool twoFactorDiffers = std::find(fields.begin(), fields.end(), AccountField::TwoFactor) != fields.end();
        const std::vector<TwoFactorHeld> twoFactor = TwoFactorOfVersions(conflict);
        out << "], \"versions\": [";
        for (std::size_t i = 0; i < conflict.versions.size(); ++i) {
            out << (i == 0 ? "" : ", ") << "{\"file\": " << JsonString(conflict.versions[i].fileName);
            if (twoFactorDiffers) {
                out << ", \"twoFactor\": " << JsonString(TwoFactorText(twoFactor[i]));
            }
            // The account object says "notProtected" of a file only scrambled.
            out << ", \"account\": ";
            // false: no version's object carries the password.
            WriteAccountJson(out, conflict.versions[i].record, false);
            out << '}';
        }
        out << "]}";
        separator = ",\n";
    }
    // Example: with no conflicts the output is "[]\n"; with two it is "[\n  {...},\n  {...}\n]\n".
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
               "    with its versions' files, the account's own file first, each marked (not protected) when it\n"
               "    is only scrambled in a protected store, and the fields that differ (passwords masked; of a\n"
               "    two-factor secret only whether it is set); with --json as a JSON array (no password, no\n"
               "    secret)";
    }

    int Execute(Store& store, const std::vector<std::string>& args, std::ostream& out, std::ostream&) override
    {
        const Arguments arguments(args, {}, {"--json"});
        if (!arguments.Positional().empty()) {
            throw UsageError{"conflicts takes no arguments"};
        }
        // The conflicts are taken from the store as loaded; the command writes nothing back to it.
        const std::vector<AccountConflict> conflicts = store.document.Store().Conflicts();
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
