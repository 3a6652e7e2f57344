#include "cli/BrowserHost.h"

#include "core/browser/BrowserAnswers.h"
#include "core/browser/LaunchRecords.h"
#include "core/browser/NativeMessageLoop.h"
#include "core/browser/ReadableStoreAnswers.h"
#include "core/browser/WindowInstance.h"
#include "core/browser/WindowSocket.h"
#include "core/document/AccountStore.h"
#include "core/document/GeneratedPasswordAnswer.h"
#include "core/document/LoginSaveAnswers.h"
#include "core/platform/DetachedProgram.h"
#include "core/platform/UserName.h"
#include "core/protect/ProtectionKeyFile.h"

#include <algorithm>
#include <ctime>
#include <sys/stat.h>

namespace lk::cli {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// How long the host waits for the window: it answers from memory at once
// unless a dialog holds it, and the popup must not hang on it.
constexpr auto kWindowPatience = 2s;
// How long "show-window" waits for a window to come up and listen: the
// extension gives up on an answer after five seconds.
constexpr auto kWindowStartPatience = 3500ms;
// How long it waits for a fill of a protected store, which the window gives
// only once the person at it answered "Fill NAME into ORIGIN?": long enough
// to notice the question and reach the window; not for ever, since the host
// answers one request at a time and a forgotten question would hold the
// browser's others. The request waits rather than being answered "waiting":
// one request, one answer, and the extension needs no second round.
constexpr auto kQuestionPatience = 120s;

// The patience a request to the window needs.
// The requests the window answers only once the person at it did: a fill,
// and a login saved from the browser.
bool AsksThePerson(std::string_view type)
{
    return type == "fill" || type == "best" || IsLoginWrite(type);
}

std::chrono::milliseconds PatienceFor(std::string_view type)
{
    return AsksThePerson(type) ? std::chrono::milliseconds(kQuestionPatience)
                               : std::chrono::milliseconds(kWindowPatience);
}

json Unanswered(const json& request)
{
    if (IsLoginWrite(RequestType(request))) {
        return NotSavedAnswer(request, "LedgerKeeper's question about this login was not answered in time.");
    }
    json answer = StateAnswer(request, "ready");
    answer["fill"] = nullptr;
    answer["reason"] = "LedgerKeeper's question about this fill was not answered in time.";
    return answer;
}

json Locked(const json& request, std::string_view window)
{
    json answer = StateAnswer(request, "locked");
    answer["window"] = window;
    answer["reason"] = window == "locked" ? "LedgerKeeper is locked." : "LedgerKeeper is not running.";
    answer["accounts"] = json::array();
    answer["fill"] = nullptr;
    return answer;
}

// The answer to a page that a Login opened while the store is locked: its
// launch stays, and the answer says how long it lasts, so that the page can
// ask again once the window is unlocked. A page no Login opened is only told
// that the store is locked.
json LockedLaunch(const json& request, std::string_view window, const BrowserHostSettings& settings)
{
    json answer = Locked(request, window);
    const std::optional<LaunchRecords> launches = LaunchRecords::ForThisUser();
    const std::optional<std::string> start = RequestedStart(request);
    const std::optional<std::chrono::milliseconds> left =
        launches && start ? launches->TimeLeft(settings.folders.data, *start, LaunchRecords::Clock::now())
                          : std::nullopt;
    if (left) {
        answer["launchWaitsMs"] = left->count();
    }
    return answer;
}

json RequestWithoutId(const json& request)
{
    json forwarded = request;
    forwarded.erase("id");
    return forwarded;
}

// The window's answer, carrying the browser's request id whatever the window said.
json WithId(json answer, const json& request)
{
    answer["id"] = request.contains("id") ? request["id"] : json(nullptr);
    return answer;
}

// A protected store: only the running, unlocked window holds its accounts.
json AnswerThroughWindow(const json& request, const BrowserHostSettings& settings)
{
    const std::string type = RequestType(request);
    std::optional<WindowConnection> window = WindowConnection::Connect(settings.folders.data);
    if (!window) {
        return type == "launched" ? LockedLaunch(request, "not-running", settings) : Locked(request, "not-running");
    }
    if (type != "launched") {
        const std::optional<json> answer = window->Ask(RequestWithoutId(request), PatienceFor(type));
        if (answer) {
            return WithId(*answer, request);
        }
        return AsksThePerson(type) ? Unanswered(request) : Locked(request, "not-running");
    }
    // A launch is used up only when the window can fill it.
    const std::optional<json> status = window->Ask({{"type", "status"}}, kWindowPatience);
    if (!status || status->value("state", "") != "ready") {
        return LockedLaunch(request, status ? "locked" : "not-running", settings);
    }
    const std::optional<LaunchRecords> launches = LaunchRecords::ForThisUser();
    const std::optional<std::string> page = RequestedPage(request);
    if (!page) {
        return ErrorAnswer(request, "The request names no page address.");
    }
    // The window alone knows each launched account's site: it is asked for the
    // fill, and the launch is used up only by a fill it gives. It is told the
    // fill is a launch's, which it refuses for an account that is not protected.
    std::optional<json> filled;
    const auto windowFills = [&](std::string_view stem) {
        filled = window->Ask({{"type", "fill"}, {"url", *page}, {"key", stem}, {"launch", true}}, kQuestionPatience);
        return filled && filled->contains("fill") && (*filled)["fill"].is_object();
    };
    const std::optional<std::string> start = RequestedStart(request);
    if (!launches || !start ||
        !launches->Take(settings.folders.data, *start, LaunchRecords::Clock::now(), windowFills)) {
        return NotLaunchedAnswer(request);
    }
    return WithId(*filled, request);
}

std::int64_t Nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// A scrambled store's accounts as the command-line tool reads them, kept for
// the browser's next request while the data folder stays as it was: every save,
// delete, import and sync tool replaces files by a rename in the folder, which
// changes the folder's times. A folder changed less than a second before it was
// read is read again at every request, since a change within the same tick of
// the file system's clock would leave its times as they were.
class StoreSnapshot
{
public:
    explicit StoreSnapshot(const Folders& folders) : m_store(StoreContext{folders, CurrentUserName()}) {}

    const AccountList& Accounts()
    {
        struct stat info
        {};
        const bool stamped = ::stat(m_store.GetFolders().data.c_str(), &info) == 0;
        const std::pair<std::int64_t, std::int64_t> stamp{Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
        if (m_fresh && stamped && stamp == m_stamp) {
            return m_accounts;
        }
        // The store keeps what it read: the next read takes every file whose
        // stamp shows it unchanged from there.
        m_accounts.Clear();
        m_store.LoadAllAccounts(m_accounts);
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        constexpr std::int64_t kRacyNanoseconds = 1'000'000'000;
        m_fresh = stamped && Nanoseconds(now) - std::max(stamp.first, stamp.second) >= kRacyNanoseconds;
        m_stamp = stamp;
        return m_accounts;
    }

private:
    AccountStore m_store;
    AccountList m_accounts;
    std::pair<std::int64_t, std::int64_t> m_stamp{};
    bool m_fresh = false;
};

json AnswerFromStore(const json& request, const BrowserHostSettings& settings)
{
    // One host serves one browser for as long as the browser keeps it.
    static StoreSnapshot snapshot(settings.folders);
    const StoreAccounts accounts = [&]() -> const AccountList& { return snapshot.Accounts(); };
    // An offer is asked at every login form sent: it reads what the other
    // requests read, not the whole store again.
    if (RequestType(request) == "login-offer") {
        return LoginOfferFromFolder(request, settings.folders.data, accounts);
    }
    return AnswerFromReadableStore(request, settings.folders.data, accounts);
}

// Starts the window program apart from the host, so that it outlives the
// host when the browser ends it. True once the program runs; the program this
// build installed first, else the one on PATH.
bool StartWindowProgram(const std::filesystem::path& program)
{
    return StartDetached({program.string()}) == 0 || StartDetached({"ledgerkeeper"}) == 0;
}

// The one window of the store brought up: the running one, else one started
// and waited for until it listens. A window that is starting already (it holds
// the store's claim) is waited for, never started twice.
json ShowWindow(const json& request, const BrowserHostSettings& settings)
{
    json answer = StateAnswer(request, "");
    answer.erase("state");
    const std::filesystem::path& data = settings.folders.data;
    bool done = BringUpWindow(data, 0ms);
    if (!done && !WindowClaim::IsHeld(data) && !StartWindowProgram(settings.windowProgram)) {
        answer["done"] = false;
        answer["reason"] = "The LedgerKeeper window program could not be started.";
        return answer;
    }
    done = done || BringUpWindow(data, kWindowStartPatience);
    answer["done"] = done;
    if (!done) {
        answer["reason"] = "The LedgerKeeper window could not be brought up.";
    }
    return answer;
}

} // namespace

bool IsOurExtension(std::span<const std::string> args, const BrowserHostSettings& settings)
{
    const bool chromium = !settings.chromiumExtensionId.empty() && !args.empty() &&
                          args[0] == "chrome-extension://" + settings.chromiumExtensionId + "/";
    const bool firefox = !settings.geckoExtensionId.empty() && args.size() >= 2 && args[1] == settings.geckoExtensionId;
    return chromium || firefox;
}

json AnswerBrowserRequest(const json& request, const BrowserHostSettings& settings)
{
    const std::string type = RequestType(request);
    if (type == "show-window") {
        return ShowWindow(request, settings);
    }
    if (std::optional<json> refusal = UnknownRequestAnswer(request)) {
        return *refusal;
    }
    if (type == "generate") {
        return GeneratedPasswordAnswer(request);
    }
    const bool isProtected = ProtectionKeyFile::ExistsIn(settings.folders.data);
    if (IsLoginWrite(type) && !isProtected) {
        return AnswerLoginSaveRequest(request, settings.folders, CurrentUserName());
    }
    if (isProtected) {
        return AnswerThroughWindow(request, settings);
    }
    return AnswerFromStore(request, settings);
}

int RunBrowserHost(std::span<const std::string> args, const BrowserHostSettings& settings, int input, int output)
{
    if (!IsOurExtension(args, settings)) {
        return 1;
    }
    return ServeNativeMessages(input, output,
                               [&settings](const json& request) { return AnswerBrowserRequest(request, settings); });
}

} // namespace lk::cli
