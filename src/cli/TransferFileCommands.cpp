// export and import: the document's transfer commands with the named file as
// the file chooser's answer; export --csv writes the CSV export instead.
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/PlainTextConfirmation.h"
#include "cli/Store.h"
#include "core/document/CsvExportCommand.h"
#include "core/document/ExportCommand.h"
#include "core/document/ImportCommand.h"

#include <filesystem>
#include <set>

namespace lk::cli {
namespace {

TransferOutcome ExportLines(Store& store)
{
    return ExportAccounts(store.document);
}

TransferOutcome ExportCsv(Store& store)
{
    return ExportCsvAccounts(store.document);
}

// A store opened for the merge was read under the lock it still holds: the
// import compares with those accounts rather than reading them again.
TransferOutcome Import(Store& store)
{
    return ImportAccountsWith(store.document, ImportFileDialog(),
                              store.LockedForMerge() ? ImportReading::AsRead : ImportReading::Afresh);
}

class TransferFileCommand final : public Command
{
public:
    using Transfer = TransferOutcome (*)(Store&);

    // `csvTransfer`, when given, is what the command does with --csv. An export
    // writes every password in plain text: of a protected store, only once the
    // user agrees (--yes).
    enum class Direction
    {
        Import,
        Export,
    };
    TransferFileCommand(std::string_view name, std::string_view synopsis, Direction direction, Transfer transfer,
                        Transfer csvTransfer = nullptr)
        : name_(name), synopsis_(synopsis), direction_(direction), transfer_(transfer), csvTransfer_(csvTransfer)
    {}

    std::string_view Name() const override { return name_; }
    std::string_view Synopsis() const override { return synopsis_; }
    StoreOpening Opening() const override
    {
        return direction_ == Direction::Import ? StoreOpening::LockedForMerge : StoreOpening::Listed;
    }

    int Execute(Store& store, const std::vector<std::string>& args, std::ostream&, std::ostream& err) override
    {
        std::set<std::string, std::less<>> flags;
        if (csvTransfer_ != nullptr) {
            flags.insert("--csv");
        }
        if (direction_ == Direction::Export) {
            flags.insert("--yes");
        }
        const Arguments arguments(args, {}, flags);
        // The program's file chooser always gives a full path.
        store.desktop.chosenFile = std::filesystem::absolute(arguments.Single("file"));
        if (direction_ == Direction::Export && !ConfirmPlainTextOutput(store, arguments.Flag("--yes"), err)) {
            return kRefused;
        }
        const Transfer transfer = arguments.Flag("--csv") ? csvTransfer_ : transfer_;
        return transfer(store) == TransferOutcome::Done ? kDone : kRefused;
    }

private:
    std::string_view name_;
    std::string_view synopsis_;
    Direction direction_;
    Transfer transfer_;
    Transfer csvTransfer_;
};

} // namespace

std::unique_ptr<Command> MakeExportCommand()
{
    return std::make_unique<TransferFileCommand>(
        "export",
        "export [--csv] [--yes] FILE\n"
        "    writes the account line of every account but the hidden and the nameless into FILE (UTF-16);\n"
        "    with --csv the same accounts as CSV (UTF-8, name,url,username,password,note). FILE must lie\n"
        "    outside the data folder. Of a protected store only after a yes at the terminal (--yes answers\n"
        "    it where there is none)",
        TransferFileCommand::Direction::Export, ExportLines, ExportCsv);
}

std::unique_ptr<Command> MakeImportCommand()
{
    return std::make_unique<TransferFileCommand>(
        "import",
        "import FILE\n"
        "    adds every account of FILE (account lines, UTF-16, or a CSV export of a browser or\n"
        "    password keeper, UTF-8 with a header row) that the store does not hold yet",
        TransferFileCommand::Direction::Import, Import);
}

} // namespace lk::cli
