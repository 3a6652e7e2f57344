/*
 * Answers browser requests that arrive on a local socket named after the data folder, but only
 * when no other window of the same store already answers on it and only from peers of the same
 * user. Each request is a frame of a four-byte length followed by JSON text. `OnReadyRead` answers
 * the frames in order through `Answer`, which handles showing the window and rate-limits match and
 * login-offer requests. `AnswerUnlocked` then sends login writes to a save question, sends fill
 * and best requests through a consent question, and answers the rest from the accounts at once.
 * `m_asking` is shared by both questions so that only one is open at a time, and request and reply
 * bytes are wiped once used.
 */
#include "gui/shell/BrowserBridge.h"

#include "core/browser/BrowserAnswers.h"
#include "core/browser/FillConsent.h"
#include "core/browser/FillPermissions.h"
#include "core/browser/NativeMessage.h"
#include "core/browser/WebOrigin.h"
#include "core/browser/WindowSocket.h"
#include "core/platform/RuntimeFolder.h"
#include "core/platform/WipeMemory.h"
#include "core/ports/DesktopPort.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QVariant>
#include <cstring>

namespace lk {
namespace {

using nlohmann::json;

// The length header is copied with memcpy, so it is in the machine's own byte order; replies carry
// the same kind of header before their text.
constexpr qsizetype kHeaderBytes = 4;
// A connection whose request waits for the user's answer: what it sends
// meanwhile waits its turn, so that answers go in the order of the requests.
constexpr const char* kAnswering = "lkAnswering";

constexpr std::string_view kAskedElsewhere = "LedgerKeeper is asking about another fill: answer it first.";

// A locked answer carries an empty account array and a null fill, so nothing about the accounts
// leaves a locked window.
json Locked(const json& request)
{
    json answer = StateAnswer(request, "locked");
    answer["window"] = "locked";
    answer["reason"] = "LedgerKeeper is locked.";
    answer["accounts"] = json::array();
    answer["fill"] = nullptr;
    return answer;
}

// An empty array is skipped, so only a non-empty buffer reaches WipeMemory.
void WipeBytes(QByteArray& bytes)
{
    if (!bytes.isEmpty()) {
        WipeMemory(bytes.data(), static_cast<std::size_t>(bytes.size()));
    }
}

constexpr std::u16string_view kLoginSaveCaption = u"LedgerKeeper - Save Login";
constexpr std::u16string_view kSaveButton = u"Save";
constexpr std::u16string_view kUpdateButton = u"Update";
constexpr std::u16string_view kDontSaveButton = u"Don't Save";
constexpr std::u16string_view kCancelButton = u"Cancel";

} // namespace

BrowserBridge::BrowserBridge(const std::filesystem::path& dataFolder, Window window, QObject* parent)
    : QObject(parent), m_dataFolder(dataFolder), m_window(std::move(window))
{
    // Without a private runtime folder no server is made, and IsListening reports false.
    if (!PrivateRuntimeFolder()) {
        return;
    }
    const QString path = QString::fromStdString(WindowSocketPath(dataFolder).string());
    // A second window of the same store leaves the socket to the first; a
    // socket that nobody answers is what a crash left behind.
    if (WindowConnection::Connect(dataFolder)) {
        return;
    }
    // Removes a socket file left behind by an earlier process so that listen can take the path
    // again.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    // UserAccessOption restricts the socket to the current user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // On a failed listen the server is dropped and set to null, so IsListening is false and no
    // connection slot is ever connected.
    if (!m_server->listen(path)) {
        delete m_server;
        m_server = nullptr;
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &BrowserBridge::OnNewConnection);
}

BrowserBridge::~BrowserBridge()
{
    if (m_server != nullptr) {
        m_server->close();
    }
}

bool BrowserBridge::IsListening() const
{
    return m_server != nullptr && m_server->isListening();
}

void BrowserBridge::OnNewConnection()
{
    // Drains every pending connection; deleteLater on disconnect is hooked up before the peer
    // check, so it applies to rejected sockets as well.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    }
}

void BrowserBridge::OnReadyRead(QLocalSocket* socket)
{
    // Set while a request on this socket is being answered; data arriving during a question's
    // event loop stays buffered, and the loop below reads it once the answer is written.
    if (socket->property(kAnswering).toBool()) {
        return;
    }
    // A question about a fill runs the window's events, in which the peer may
    // hang up and the socket go.
    const QPointer<QLocalSocket> guarded(socket);
    socket->setProperty(kAnswering, true);
    // The header is peeked rather than read: with 10 bytes available and a header saying 20, the
    // loop breaks and the same header is read again on the next readyRead.
    while (guarded && guarded->bytesAvailable() >= kHeaderBytes) {
        char header[kHeaderBytes];
        guarded->peek(header, kHeaderBytes);
        std::uint32_t length = 0;
        std::memcpy(&length, header, sizeof length);
        if (length > kMaxRequestBytes) {
            guarded->abort();
            return;
        }
        if (guarded->bytesAvailable() < kHeaderBytes + static_cast<qsizetype>(length)) {
            break;
        }
        guarded->skip(kHeaderBytes);
        QByteArray request = guarded->read(length);
        Reply reply = Answer(request);
        WipeBytes(request);
        // The socket went away during Answer, so the reply is wiped without being sent.
        if (!guarded) {
            WipeBytes(reply.text);
            return;
        }
        const auto size = static_cast<std::uint32_t>(reply.text.size());
        char sizeBytes[sizeof size];
        std::memcpy(sizeBytes, &size, sizeof size);
        guarded->write(sizeBytes, sizeof size);
        guarded->write(reply.text);
        guarded->flush();
        WipeBytes(reply.text);
        // hangUp is set for a refused, rate-limited request; the connection is closed after that
        // answer is written.
        if (reply.hangUp) {
            guarded->disconnectFromServer();
            return;
        }
    }
    // The socket may be gone by now, so the flag is reset only through the guarded pointer.
    if (guarded) {
        guarded->setProperty(kAnswering, false);
    }
}

// Whether the page of `request` may have an account's password without a
// question: a store without protection, or an account allowed "Always for this
// site" there. Only then does an offer to keep a login compare passwords.
std::function<bool(std::string_view)> BrowserBridge::PasswordReadable(const json& request) const
{
    const StoreKey* key = m_window.storeKey();
    const std::optional<std::string> page = RequestedPage(request);
    const std::optional<WebOrigin> origin = page ? OriginOfPage(*page) : std::nullopt;
    // With no store key, every stem is readable even when the page has no origin; with a key but
    // no origin, none is.
    if (key == nullptr) {
        return [](std::string_view) { return true; };
    }
    if (!origin) {
        return [](std::string_view) { return false; };
    }
    // The permissions are loaded once for this request and captured by value in the returned
    // function.
    return [permissions = FillPermissions(m_dataFolder, *key), site = OriginText(*origin)](std::string_view stem) {
        return permissions.Allows(stem, site);
    };
}

// A login from the browser: the person at the window sees what will be
// written (never the password) and saves it, or not. The cautious answer is
// the default, so that a key typed as the box comes up saves nothing.
json BrowserBridge::AnswerLoginSave(const json& request)
{
    if (m_window.isLocked()) {
        return Locked(request);
    }
    // The request is refused while another question is open, when there is no desktop, or when
    // there is no saveLogin handler; the reason tells these cases apart.
    if (m_asking || m_window.desktop == nullptr || !m_window.saveLogin) {
        return NotSavedAnswer(request, m_asking ? kAskedElsewhere : "This window saves no login from the browser.");
    }
    const auto confirm = [this](const LoginSaveShown& shown) {
        m_window.show();
        m_asking = true;
        const std::optional<std::size_t> chosen =
            m_window.desktop->AskThreeWay(LoginSaveQuestion(shown), kLoginSaveCaption,
                                          {shown.update ? kUpdateButton : kSaveButton, kDontSaveButton, kCancelButton},
                                          DesktopPort::Owner::MainWindow);
        m_asking = false;
        // Only the first button, Save or Update, saves; Don't Save, Cancel or a closed box (no
        // index) saves nothing.
        return chosen == 0U;
    };
    return m_window.saveLogin(request, confirm);
}

json BrowserBridge::AnswerUnlocked(const json& request)
{
    // answerNow checks the lock only when it runs, so an answer given after a consent question
    // reflects the state at that time.
    const auto answerNow = [this, &request] {
        const AccountList* accounts = m_window.isLocked() ? nullptr : m_window.accounts();
        if (accounts == nullptr) {
            return Locked(request);
        }
        return RequestType(request) == "login-offer" ? LoginOfferAnswer(request, *accounts, PasswordReadable(request))
                                                     : AnswerFromAccounts(request, *accounts);
    };
    const std::string type = RequestType(request);
    // Login writes are tested first, so they never reach the fill consent.
    if (IsLoginWrite(type)) {
        return AnswerLoginSave(request);
    }
    if (type != "fill" && type != "best") {
        return answerNow();
    }
    FillConsent consent;
    consent.dataFolder = m_dataFolder;
    consent.answerNow = answerNow;
    consent.storeKey = m_window.storeKey;
    // A second question would open over the first, inside its event loop.
    bool askedElsewhere = false;
    consent.ask = [this, &askedElsewhere](const FillAbout& fill) {
        if (m_asking || m_window.desktop == nullptr) {
            askedElsewhere = m_asking;
            return FillChoice::Deny;
        }
        m_window.show();
        m_asking = true;
        const std::optional<std::size_t> chosen = m_window.desktop->AskThreeWay(
            FillQuestion(fill), kFillCaption, {kAllowOnceButton, kAlwaysButton, kDenyButton},
            DesktopPort::Owner::MainWindow);
        m_asking = false;
        // The index of the chosen button is cast to FillChoice, so the enum's order must follow
        // the button order; a box closed without a choice denies.
        return chosen ? static_cast<FillChoice>(*chosen) : FillChoice::Deny;
    };
    consent.tell = [this](std::u16string_view text) {
        if (m_window.desktop != nullptr) {
            m_window.desktop->ShowStatus(text);
        }
    };
    json answer = AnswerWithConsent(request, consent);
    // A denial caused by an open question replaces the reason with one telling the user to answer
    // that question first.
    if (askedElsewhere) {
        answer["reason"] = kAskedElsewhere;
    }
    return answer;
}

BrowserBridge::Reply BrowserBridge::Answer(const QByteArray& requestText)
{
    // Parsing without exceptions turns malformed text into a discarded value instead of throwing,
    // and it goes on as a request of no known type.
    const json request = json::parse(requestText.begin(), requestText.end(), nullptr, false);
    Reply reply;
    json answer;
    const std::optional<std::string> page = RequestedPage(request);
    const std::optional<WebOrigin> origin = page ? OriginOfPage(*page) : std::nullopt;
    if (RequestType(request) == "show-window") {
        m_window.show();
        answer = {{"done", true}};
    } else if ((RequestType(request) == "match" || RequestType(request) == "login-offer") && origin &&
               !m_matches.Admit(OriginText(*origin), MatchRateLimit::Clock::now())) {
        answer = ErrorAnswer(request, MatchRateLimit::kRefusal);
        reply.hangUp = true;
    } else {
        answer = AnswerUnlocked(request);
    }
    // The JSON is wiped once its text is taken; the bytes copied into the reply are wiped by
    // OnReadyRead after they are written.
    const SecretText text(AnswerText(answer));
    WipeAnswer(answer);
    reply.text = QByteArray(text.view().data(), static_cast<qsizetype>(text.view().size()));
    return reply;
}

} // namespace lk
