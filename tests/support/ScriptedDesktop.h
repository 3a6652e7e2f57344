#pragma once

#include "core/ports/DesktopPort.h"

#include <deque>
#include <string>
#include <vector>

namespace lk::test {

// A desktop port that answers from a script and records what it was asked.
class ScriptedDesktop : public DesktopPort
{
public:
    struct Shown
    {
        std::u16string text;
        std::u16string caption;
        Owner owner;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    // Answers for the questions, in order; an unscripted question is answered No.
    std::deque<bool> answers;
    // Answers for the questions that may be called off, in order; an unscripted
    // one is answered No. They are recorded in `questions` with the others.
    std::deque<Choice> yesNoCancelAnswers;
    // The buttons chosen in three-button questions, in order (nothing is
    // closing the box); an unscripted question is closed.
    std::deque<std::optional<std::size_t>> choices;
    // Files that the choosers return, in order; an unscripted chooser is cancelled.
    std::deque<std::filesystem::path> chosenFiles;
    bool listingShown = true;

    std::vector<Shown> questions;
    std::vector<Shown> threeWayQuestions;
    std::vector<Shown> messages;
    std::vector<FileDialog> openDialogs;
    std::vector<FileDialog> saveDialogs;
    std::vector<std::string> openedAddresses;        // every address handed on, opened or not
    bool opensAddresses = true;                      // what OpensWebAddresses says
    bool addressOpens = true;                        // what OpenWebAddress says
    std::vector<std::string> listings;               // the listing file's bytes at the time it was shown
    std::vector<std::filesystem::path> listingPaths; // empty for a listing shown from memory
    std::vector<std::filesystem::path> openedFiles;
    std::vector<std::u16string> statuses;

    bool AskYesNo(std::u16string_view text, std::u16string_view caption, Owner owner) override;
    Choice AskYesNoCancel(std::u16string_view text, std::u16string_view caption, Owner owner) override;
    std::optional<std::size_t> AskThreeWay(std::u16string_view text, std::u16string_view caption,
                                           const std::array<std::u16string_view, 3>& buttons, Owner owner) override;
    void ShowMessage(std::u16string_view text, std::u16string_view caption, Owner owner) override;
    std::optional<std::filesystem::path> ChooseFileToOpen(const FileDialog& dialog) override;
    std::optional<std::filesystem::path> ChooseFileToSave(const FileDialog& dialog) override;
    bool OpenWebAddress(std::string_view address) override;
    bool OpensWebAddresses() const override { return opensAddresses; }
    bool ShowListing(const std::filesystem::path& listingFile) override;
    bool ShowListingText(std::string_view listing) override;
    bool OpenLocalFile(const std::filesystem::path& file) override;
    void ShowStatus(std::u16string_view text) override;
};

} // namespace lk::test
