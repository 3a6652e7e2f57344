#pragma once

#include "core/ports/DesktopPort.h"

#include <string>

namespace lk {

// The desktop of a save that nobody watches as it runs: the browser's host
// saving a login the user agreed to in the extension's popup. The popup asked
// its one question already, so every further question the save rules would
// ask is answered No, and the save is refused rather than decided for the
// user. A failure is kept, with its cause, for the answer to the browser.
class UnwatchedDesktop final : public DesktopPort
{
public:
    // The last question that was answered No, and the last message shown.
    std::u16string declinedQuestion;
    std::u16string lastMessage;

    bool AskYesNo(std::u16string_view text, std::u16string_view caption, Owner owner) override;
    void ShowMessage(std::u16string_view text, std::u16string_view caption, Owner owner) override;
    std::optional<std::filesystem::path> ChooseFileToOpen(const FileDialog&) override { return std::nullopt; }
    std::optional<std::filesystem::path> ChooseFileToSave(const FileDialog&) override { return std::nullopt; }
    bool OpenWebAddress(std::string_view) override { return false; }
    bool OpensWebAddresses() const override { return false; }
    bool ShowListing(const std::filesystem::path&) override { return false; }
    bool ShowListingText(std::string_view) override { return false; }
    bool OpenLocalFile(const std::filesystem::path&) override { return false; }
};

} // namespace lk
