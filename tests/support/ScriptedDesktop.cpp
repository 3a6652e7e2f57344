/*
 * Stands in for the desktop during tests. Each call appends what was shown or asked to a public
 * vector, and answers from queues the test fills beforehand, front first. An empty queue gives a
 * fixed reply instead.
 */
#include "support/ScriptedDesktop.h"

#include <fstream>
#include <iterator>

namespace lk::test {

bool ScriptedDesktop::AskYesNo(std::u16string_view text, std::u16string_view caption, Owner owner)
{
    questions.push_back({std::u16string(text), std::u16string(caption), owner});
    // The question is recorded before the queue is checked, so a run with no answers left still
    // counts the question and receives No.
    if (answers.empty()) {
        return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

DesktopPort::Choice ScriptedDesktop::AskYesNoCancel(std::u16string_view text, std::u16string_view caption, Owner owner)
{
    questions.push_back({std::u16string(text), std::u16string(caption), owner});
    if (yesNoCancelAnswers.empty()) {
        // An unscripted three-button question answers No rather than Yes or Cancel.
        return Choice::No;
    }
    const Choice choice = yesNoCancelAnswers.front();
    yesNoCancelAnswers.pop_front();
    return choice;
}

std::optional<std::size_t> ScriptedDesktop::AskThreeWay(std::u16string_view text, std::u16string_view caption,
                                                        const std::array<std::u16string_view, 3>& buttons, Owner owner)
{
    // The button labels are ignored. Three-way questions are kept apart from `questions`, so the
    // counts of the two kinds stay separate.
    static_cast<void>(buttons);
    threeWayQuestions.push_back({std::u16string(text), std::u16string(caption), owner});
    if (choices.empty()) {
        return std::nullopt;
    }
    const std::optional<std::size_t> choice = choices.front();
    choices.pop_front();
    return choice;
}

void ScriptedDesktop::ShowMessage(std::u16string_view text, std::u16string_view caption, Owner owner)
{
    messages.push_back({std::u16string(text), std::u16string(caption), owner});
}

std::optional<std::filesystem::path> ScriptedDesktop::ChooseFileToOpen(const FileDialog& dialog)
{
    // Open and save dialogs draw from the same `chosenFiles` queue, in the order they are called.
    openDialogs.push_back(dialog);
    if (chosenFiles.empty()) {
        return std::nullopt;
    }
    auto file = chosenFiles.front();
    chosenFiles.pop_front();
    return file;
}

std::optional<std::filesystem::path> ScriptedDesktop::ChooseFileToSave(const FileDialog& dialog)
{
    saveDialogs.push_back(dialog);
    if (chosenFiles.empty()) {
        return std::nullopt;
    }
    auto file = chosenFiles.front();
    chosenFiles.pop_front();
    return file;
}

bool ScriptedDesktop::OpenWebAddress(std::string_view address)
{
    openedAddresses.emplace_back(address);
    return addressOpens;
}

bool ScriptedDesktop::ShowListing(const std::filesystem::path& listingFile)
{
    listingPaths.push_back(listingFile);
    // The listing is read at the time of the call, so tests still see its text after the file has
    // gone.
    std::ifstream in(listingFile, std::ios::binary);
    listings.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return listingShown;
}

bool ScriptedDesktop::ShowListingText(std::string_view listing)
{
    // An empty path keeps `listingPaths` and `listings` in step, index for index.
    listingPaths.emplace_back();
    listings.emplace_back(listing);
    return listingShown;
}

bool ScriptedDesktop::OpenLocalFile(const std::filesystem::path& file)
{
    openedFiles.push_back(file);
    return true;
}

void ScriptedDesktop::ShowStatus(std::u16string_view text)
{
    statuses.emplace_back(text);
}

} // namespace lk::test
