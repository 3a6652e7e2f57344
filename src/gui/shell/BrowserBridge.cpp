#include "gui/shell/BrowserBridge.h"

#include "core/browser/BrowserAnswers.h"
#include "core/browser/NativeMessage.h"
#include "core/browser/WindowSocket.h"
#include "core/platform/RuntimeFolder.h"
#include "core/platform/WipeMemory.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <cstring>

namespace lk {
namespace {

using nlohmann::json;

constexpr qsizetype kHeaderBytes = 4;

json Locked(const json& request)
{
    json answer = StateAnswer(request, "locked");
    answer["window"] = "locked";
    answer["reason"] = "LedgerKeeper is locked.";
    answer["accounts"] = json::array();
    answer["fill"] = nullptr;
    return answer;
}

void WipeBytes(QByteArray& bytes)
{
    if (!bytes.isEmpty()) {
        WipeMemory(bytes.data(), static_cast<std::size_t>(bytes.size()));
    }
}

} // namespace

BrowserBridge::BrowserBridge(const std::filesystem::path& dataFolder, Window window, QObject* parent)
    : QObject(parent), m_window(std::move(window))
{
    if (!PrivateRuntimeFolder()) {
        return;
    }
    const QString path = QString::fromStdString(WindowSocketPath(dataFolder).string());
    // A second window of the same store leaves the socket to the first; a
    // socket that nobody answers is what a crash left behind.
    if (WindowConnection::Connect(dataFolder)) {
        return;
    }
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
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
    while (socket->bytesAvailable() >= kHeaderBytes) {
        char header[kHeaderBytes];
        socket->peek(header, kHeaderBytes);
        std::uint32_t length = 0;
        std::memcpy(&length, header, sizeof length);
        if (length > kMaxRequestBytes) {
            socket->abort();
            return;
        }
        if (socket->bytesAvailable() < kHeaderBytes + static_cast<qsizetype>(length)) {
            return;
        }
        socket->skip(kHeaderBytes);
        QByteArray request = socket->read(length);
        QByteArray answer = Answer(request);
        const auto size = static_cast<std::uint32_t>(answer.size());
        char sizeBytes[sizeof size];
        std::memcpy(sizeBytes, &size, sizeof size);
        socket->write(sizeBytes, sizeof size);
        socket->write(answer);
        socket->flush();
        WipeBytes(request);
        WipeBytes(answer);
    }
}

QByteArray BrowserBridge::Answer(const QByteArray& requestText) const
{
    const json request = json::parse(requestText.begin(), requestText.end(), nullptr, false);
    json answer;
    if (RequestType(request) == "show-window") {
        m_window.show();
        answer = {{"done", true}};
    } else if (const AccountList* accounts = m_window.isLocked() ? nullptr : m_window.accounts()) {
        answer = AnswerFromAccounts(request, *accounts);
    } else {
        answer = Locked(request);
    }
    const SecretText text(AnswerText(answer));
    WipeAnswer(answer);
    return QByteArray(text.view().data(), static_cast<qsizetype>(text.view().size()));
}

} // namespace lk
