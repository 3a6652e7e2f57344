/*
 * The browser-setup command: it reads --browser and --profile, finds the installed host program,
 * and writes one host manifest per chosen browser, naming each file written on out and each
 * failure on err. As a StorelessCommand it runs without a store being opened.
 */
#include "cli/Arguments.h"
#include "cli/BrowserManifests.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "core/platform/PrivateFile.h"

#include <ostream>

namespace lk::cli {
namespace {

// No --browser means all three; otherwise the name must equal a BrowserName exactly, so "chrome"
// gives {Chrome} and "Chrome" throws UsageError, which ends as exit status 2.
std::vector<Browser> ChosenBrowsers(const std::optional<std::string>& choice)
{
    const std::string name = choice.value_or("all");
    if (name == "all") {
        return {Browser::Chromium, Browser::Chrome, Browser::Firefox};
    }
    for (Browser browser : {Browser::Chromium, Browser::Chrome, Browser::Firefox}) {
        if (name == BrowserName(browser)) {
            return {browser};
        }
    }
    throw UsageError{"--browser takes chromium, chrome, firefox or all"};
}

class BrowserSetupCommand final : public StorelessCommand
{
public:
    std::string_view Name() const override { return "browser-setup"; }
    std::string_view Synopsis() const override
    {
        return "browser-setup [--browser chromium|chrome|firefox|all] [--profile DIR]\n"
               "    lets the browser start LedgerKeeper's host for its extension: writes this user's host\n"
               "    manifests (all browsers unless --browser), or DIR/NativeMessagingHosts for the\n"
               "    Chromium user-data folder DIR, and names each file written";
    }

    int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) override
    {
        // Both options take a value and there are no flags, so any other word beginning with "--"
        // throws UsageError.
        const Arguments arguments(args, {"--browser", "--profile"}, {});
        if (!arguments.Positional().empty()) {
            throw UsageError{"browser-setup takes no account name"};
        }
        const std::optional<std::string> profile = arguments.Value("--profile");
        std::vector<Browser> browsers = ChosenBrowsers(arguments.Value("--browser"));
        if (profile) {
            // A user-data folder is Chromium's (and Chrome's) notion, and one manifest serves either.
            if (browsers.front() == Browser::Firefox) {
                throw UsageError{"--profile names a Chromium user-data folder, not a Firefox one"};
            }
            // Narrows the choice to its first browser, so one user-data folder gets one manifest:
            // all gives Chromium, chrome gives Chrome.
            browsers = ChosenBrowsers(std::string(BrowserName(browsers.front())));
        }
        // Looked for only after the arguments are checked, so a wrong command line is reported as
        // such even where no host is installed.
        const std::optional<std::filesystem::path> host = InstalledHostProgram();
        if (!host) {
            err << "The browser host ledgerkeeper-browser-host is not installed beside this tool.\n";
            return kRefused;
        }
        // A failed write does not stop the other browsers; the status ends kRefused when any write
        // failed.
        int status = kDone;
        for (Browser browser : browsers) {
            const std::filesystem::path folder =
                profile ? std::filesystem::path(*profile) / "NativeMessagingHosts" : UserManifestFolder(browser);
            const std::filesystem::path file = folder / (LEDGERKEEPER_HOST_NAME ".json");
            if (!WriteManifest(folder, file, HostManifest(browser, *host))) {
                err << "Could not write " << file.string() << " for " << BrowserName(browser) << ".\n";
                status = kRefused;
                continue;
            }
            out << "Wrote " << file.string() << " (" << BrowserName(browser) << ")\n";
        }
        return status;
    }

private:
    static bool WriteManifest(const std::filesystem::path& folder, const std::filesystem::path& file,
                              const std::string& manifest)
    {
        std::error_code error;
        // The error is not checked here; the write that follows gives the outcome.
        std::filesystem::create_directories(folder, error);
        // The manifest's characters viewed as bytes, for as long as manifest lives.
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(manifest.data()),
                                                  manifest.size());
        return ReplaceFileAtomically(file, bytes);
    }
};

} // namespace

std::unique_ptr<Command> MakeBrowserSetupCommand()
{
    return std::make_unique<BrowserSetupCommand>();
}

} // namespace lk::cli
