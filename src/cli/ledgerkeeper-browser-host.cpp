// The browser extension's native messaging host: started by the browser, it
// answers the extension's requests on standard input and output. See
// browser/PROTOCOL.md.
#include "cli/BrowserHost.h"
#include "core/platform/Folders.h"

#include <csignal>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The window program: beside the host in a build, else in the "bin" folder of
// the prefix the host is installed under (PREFIX/libexec/ledgerkeeper).
std::filesystem::path WindowProgram()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    for (const std::filesystem::path& candidate :
         {folder / "ledgerkeeper", folder.parent_path().parent_path() / "bin" / "ledgerkeeper"}) {
        if (!error && std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return "ledgerkeeper";
}

} // namespace

int main(int argc, char** argv)
{
    // The browser closing its end of a pipe ends the host through the failed
    // write, not through a signal.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    lk::cli::BrowserHostSettings settings{LEDGERKEEPER_EXTENSION_ID, LEDGERKEEPER_GECKO_ID, lk::Folders::ForThisUser(),
                                          WindowProgram()};
    return lk::cli::RunBrowserHost(args, settings, STDIN_FILENO, STDOUT_FILENO);
}
