/*
 * Answers browser requests for a store the host reads itself. A missing data folder makes every
 * request unavailable, and "status" needs no accounts. Other types are answered from the listed
 * accounts. "launched" fills only when LaunchRecords::Take hands back a fresh launch of this
 * store, from the tab's start address, whose account admits the page.
 */
#include "core/browser/ReadableStoreAnswers.h"

#include "core/browser/BrowserAnswers.h"
#include "core/browser/LaunchRecords.h"

#include <string>
#include <system_error>

namespace lk {
namespace {

using nlohmann::json;

json Unavailable(const json& request, std::string_view reason)
{
    json answer = StateAnswer(request, "unavailable");
    answer["reason"] = reason;
    answer["accounts"] = json::array();
    answer["fill"] = nullptr;
    return answer;
}

} // namespace

json NotLaunchedAnswer(const json& request)
{
    json answer = StateAnswer(request, "ready");
    answer["fill"] = nullptr;
    return answer;
}

std::optional<json> UnknownRequestAnswer(const json& request)
{
    const std::string type = RequestType(request);
    // Each type the host answers yields nothing here; only other types get the error.
    if (type == "show-window" || type == "status" || type == "match" || type == "fill" || type == "best" ||
        type == "launched" || type == "generate" || type == "login-offer" || type == "save-login" ||
        type == "update-password") {
        return std::nullopt;
    }
    return ErrorAnswer(request, request.is_object() ? "Unknown request." : "A request is a JSON object.");
}

json AnswerFromReadableStore(const json& request, const std::filesystem::path& dataFolder,
                             const StoreAccounts& accounts)
{
    std::error_code error;
    if (!std::filesystem::is_directory(dataFolder, error)) {
        return Unavailable(request, "There is no LedgerKeeper store in " + dataFolder.string() + ".");
    }
    if (RequestType(request) == "status") {
        return StateAnswer(request, "ready");
    }
    // The store is read only past this point: a missing folder or a "status" request never reads
    // it.
    const AccountList& listed = accounts();
    if (RequestType(request) != "launched") {
        return AnswerFromAccounts(request, listed);
    }
    const std::optional<LaunchRecords> launches = LaunchRecords::ForThisUser();
    const std::optional<std::string> page = RequestedPage(request);
    if (!page) {
        return ErrorAnswer(request, "The request names no page address.");
    }
    const std::optional<std::string> start = RequestedStart(request);
    const auto accountFits = [&](std::string_view stem) { return AccountOfStemAdmitsPage(listed, stem, *page); };
    // With no start address or no records, there is no launch and the answer is ready with no
    // fill; Take removes a launch only when its account admits the page.
    const std::optional<std::string> stem =
        launches && start ? launches->Take(dataFolder, *start, LaunchRecords::Clock::now(), accountFits) : std::nullopt;
    return stem ? FillAnswer(request, listed, *stem) : NotLaunchedAnswer(request);
}

} // namespace lk
