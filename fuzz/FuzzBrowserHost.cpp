// The browser host's conversation: what arrives on its standard input, read and
// answered by the host's own loop against a store of four accounts in a scratch
// folder made once per process. The first byte picks the form of the rest: odd,
// the bytes are the input as they come (4-byte lengths and JSON); even, each
// line is one request's JSON, framed here, so that the fuzzer works on the JSON
// without having to keep lengths right.
//
// Whatever comes in, every answer goes out as one whole frame of JSON carrying
// the request's id, and a password goes only to a page its account's URL
// admits. "show-window" is answered here without starting any program, and the
// runtime and cache folders point into the scratch folder: nothing of the
// user's is read or written, no window or browser is started.
#include "FuzzSupport.h"
#include "core/browser/BrowserAnswers.h"
#include "core/browser/NativeMessage.h"
#include "core/browser/NativeMessageLoop.h"
#include "core/browser/OriginRule.h"
#include "core/browser/ReadableStoreAnswers.h"
#include "core/document/CReaderDoc.h"
#include "core/platform/Folders.h"
#include "core/store/AccountList.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct SampleAccount
{
    std::u16string name;
    std::string url;
    std::string user;
    std::string password;
};

// A descriptor closed when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd)
    {
        if (fd_ < 0) {
            lk::fuzz::Fail("cannot make an in-memory file");
        }
    }
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The scratch folder, the store in it and its accounts as the host lists them.
class ScratchStore
{
public:
    ScratchStore()
    {
        std::error_code error;
        const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "lk-fuzz-host-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            lk::fuzz::Fail("cannot make a scratch folder");
        }
        scratch_ = pattern;
        // A "launched" request looks for the launch records in the runtime folder.
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME", "LEDGERKEEPER_HOME"}) {
            const fs::path folder = scratch_ / name;
            fs::create_directories(folder, error);
            fs::permissions(folder, fs::perms::owner_all, error);
            ::setenv(name, folder.c_str(), 1);
        }
        folders_ = lk::Folders::Under(scratch_ / "product");
        Fill();
    }
    ~ScratchStore()
    {
        std::error_code error;
        fs::remove_all(scratch_, error);
    }
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    const lk::Folders& folders() const { return folders_; }
    const lk::AccountList& accounts() const { return accounts_; }

    const lk::AccountRecord* OfStem(std::string_view stem) const
    {
        for (const auto& record : accounts_) {
            if (record->FileStem.view() == stem) {
                return record.get();
            }
        }
        return nullptr;
    }

private:
    void Fill()
    {
        const SampleAccount samples[] = {
            {u"Mail", "https://mail.example.com/login", "alice", "mail-password"},
            {u"Bank", "https://www.bank.example.co.uk/", "alice", "bank-password"},
            {u"Router", "http://192.168.1.1:8080/", "admin", "router-password"},
            {u"Notes", "", "bob", "notes-password"},
        };
        lk::CReaderDoc document(lk::DocumentContext{folders_, u"fuzzer", nullptr, nullptr});
        for (const SampleAccount& sample : samples) {
            lk::AccountRecord record;
            record.AccountName = sample.name;
            record.Url = sample.url;
            record.Kind = lk::kKindSaved;
            record.SlotCount = 3;
            record.Slots[lk::kUserNameSlot].Value = sample.user;
            record.Slots[lk::kPasswordSlot].Value = sample.password;
            record.Slots[lk::kPasswordSlot].Flag = 1;
            lk::fuzz::Require(static_cast<bool>(document.Store().SaveAccount(record)), "cannot save a sample account");
        }
        lk::fuzz::Require(document.Store().LoadAllAccounts(accounts_) && accounts_.GetCount() == 4,
                          "the sample accounts do not load back");
    }

    fs::path scratch_;
    lk::Folders folders_;
    lk::AccountList accounts_;
};

const ScratchStore& Store()
{
    static const ScratchStore store;
    return store;
}

// A password in an answer goes to a page that the account's URL admits, and is
// that account's own.
void CheckFill(const json& request, const json& answer)
{
    if (!answer.is_object() || !answer.contains("fill") || !answer["fill"].is_object()) {
        return;
    }
    const json& fill = answer["fill"];
    lk::fuzz::Require(fill.contains("key") && fill["key"].is_string(), "a fill without its account's key");
    const lk::AccountRecord* account = Store().OfStem(fill["key"].get<std::string>());
    lk::fuzz::Require(account != nullptr, "a fill of an account the store does not have");
    const std::optional<std::string> page = lk::RequestedPage(request);
    lk::fuzz::Require(page.has_value(), "a fill for a request without a page");
    lk::fuzz::Require(lk::AccountUrlAdmitsPage(account->Url.view(), *page), "a password for a page not of its site");
    lk::fuzz::Require(fill.value("password", "") == account->Slots[lk::kPasswordSlot].Value.view(),
                      "a fill carrying another account's password");
    // No launch was ever recorded in this store.
    lk::fuzz::Require(lk::RequestType(request) != "launched", "a launched fill without a launch");
}

json Answer(const json& request)
{
    json answer;
    if (lk::RequestType(request) == "show-window") {
        answer = lk::StateAnswer(request, "");
        answer["done"] = false;
    } else if (std::optional<json> refusal = lk::UnknownRequestAnswer(request)) {
        answer = std::move(*refusal);
    } else {
        const ScratchStore& store = Store();
        answer = lk::AnswerFromReadableStore(request, store.folders().data,
                                             [&store]() -> const lk::AccountList& { return store.accounts(); });
    }
    const json id = request.is_object() && request.contains("id") ? request["id"] : json(nullptr);
    lk::fuzz::Require(answer.is_object() && answer.contains("id") && answer["id"] == id,
                      "an answer without the request's id");
    CheckFill(request, answer);
    return answer;
}

// Each line of the text as one frame.
std::string Framed(std::string_view lines)
{
    std::string frames;
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        const std::string_view line = lines.substr(0, end);
        const auto length = static_cast<std::uint32_t>(line.size());
        char header[sizeof length];
        std::memcpy(header, &length, sizeof length);
        frames.append(header, sizeof header).append(line);
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
    }
    return frames;
}

void WriteWhole(int fd, std::string_view bytes)
{
    lk::fuzz::Require(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                          ::lseek(fd, 0, SEEK_SET) == 0,
                      "cannot write the host's input");
}

// The host's output: whole frames only, each a JSON object with an id.
void CheckOutput(int fd)
{
    lk::fuzz::Require(::lseek(fd, 0, SEEK_SET) == 0, "cannot read the host's output back");
    for (;;) {
        const lk::IncomingMessage message = lk::ReadNativeMessage(fd, lk::kMaxAnswerBytes);
        if (message.outcome == lk::MessageRead::End) {
            return;
        }
        lk::fuzz::Require(message.outcome == lk::MessageRead::Message, "the host wrote a broken frame");
        const json answer = json::parse(message.text, nullptr, false);
        lk::fuzz::Require(answer.is_object() && answer.contains("id"), "the host wrote an answer without an id");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string input = (data[0] & 1) != 0 ? std::string(rest) : Framed(rest);
    const Descriptor in(::memfd_create("host-input", MFD_CLOEXEC));
    const Descriptor out(::memfd_create("host-output", MFD_CLOEXEC));
    WriteWhole(in.get(), input);
    const int status = lk::ServeNativeMessages(in.get(), out.get(), Answer);
    lk::fuzz::Require(status == 0 || status == 1, "the host ended with another status");
    CheckOutput(out.get());
    return 0;
}
