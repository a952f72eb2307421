#include "single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace single_instance {

QString socket_path(const QString& name)
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        dir = QDir::tempPath() + QStringLiteral("/quarlo5-%1").arg(::getuid());
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return dir + QLatin1Char('/') + name;
}

QByteArray encode(const QString& text)
{
    QByteArray out;
    out.reserve((text.size() + 1) * 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    out.append('\0');
    out.append('\0');
    return out;
}

QString decode(const QByteArray& bytes)
{
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t c = char16_t(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8);
        if (c == 0)
            break;
        text.append(QChar(c));
    }
    return text;
}

QString clean_pipe_text(const QString& text)
{
    QString t = text;
    const qsizetype zero = t.indexOf(QChar(0));
    if (zero >= 0)
        t.truncate(zero);
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    if (t.startsWith(QLatin1Char('-')))
        t.remove(0, 1);
    return t;
}

CommandLine parse_command_line(const QStringList& args)
{
    CommandLine c;
    if (args.isEmpty())
        return c;
    if (args[0].contains(QStringLiteral("autoread")) && !QFileInfo(args[0]).isFile()) {
        c.started_with_autoread_param = true;
        c.autoread_TALV2 = args.size() > 1 && args[1].contains(QStringLiteral("GSM"));
        c.Filename.clear();
        return c;
    }
    c.started_with_param = true;
    c.Filename.clear();
    for (const QString& a : args)
        c.Filename += a + QLatin1Char(' ');
    return c;
}

QString send_file_to_running_instance(const QString& path, const QString& text, int timeoutMs)
{
    const QByteArray message = encode(text);
    if (message.size() > maxMessageBytes)
        return writeError; // a longer name would not fit one message
    if (!QFileInfo::exists(path))
        return noPipe;
    QLocalSocket socket;
    socket.connectToServer(path, QIODevice::ReadWrite);
    if (!socket.waitForConnected(timeoutMs))
        return socket.error() == QLocalSocket::ServerNotFoundError ||
                       socket.error() == QLocalSocket::ConnectionRefusedError ||
                       socket.error() == QLocalSocket::SocketTimeoutError
                   ? noPipe
                   : openError;
    if (socket.write(message) != message.size() || !socket.waitForBytesWritten(timeoutMs))
        return writeError;
    QByteArray answer;
    while (answer.size() < maxMessageBytes && socket.waitForReadyRead(timeoutMs)) {
        answer += socket.read(maxMessageBytes - answer.size());
        if (decode(answer).size() * 2 + 2 <= answer.size())
            break; // the closing zero arrived
    }
    socket.disconnectFromServer();
    return decode(answer);
}

} // namespace single_instance

namespace {
// Whether a live server listens on the socket file (a plain connect, answered by the kernel).
bool someone_serves(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    if (native.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool live = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return live;
}
} // namespace

T_Single_Instance::T_Single_Instance(const QString& path) : f_path(path) {}

T_Single_Instance::~T_Single_Instance()
{
    if (f_server)
        f_server->close();
}

bool T_Single_Instance::create()
{
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // An existing socket file (live or stale) keeps listen from replacing it.
    if (QFileInfo::exists(f_path) || !server->listen(f_path)) {
        // A socket file nobody serves is left over from a crash: take its place.
        if (someone_serves(f_path))
            return false;
        QLocalServer::removeServer(f_path);
        if (!server->listen(f_path))
            return false;
    }
    f_server = std::move(server);
    return true;
}

bool T_Single_Instance::poll(QString& received)
{
    received.clear();
    if (!f_server)
        return false;
    f_server->waitForNewConnection(0);
    while (f_server->hasPendingConnections()) {
        std::unique_ptr<QLocalSocket> client(f_server->nextPendingConnection());
        if (!client)
            continue;
        QByteArray bytes;
        // Read until the closing zero, the size limit or the time-out: a client
        // that never writes cannot hold the window.
        while (bytes.size() < single_instance::maxMessageBytes &&
               (client->bytesAvailable() > 0 ||
                (client->state() == QLocalSocket::ConnectedState &&
                 client->waitForReadyRead(single_instance::serverReadTimeoutMs)))) {
            bytes += client->read(single_instance::maxMessageBytes - bytes.size());
            if (single_instance::decode(bytes).size() * 2 + 2 <= bytes.size())
                break;
        }
        // A start that only looked whether someone serves has gone already.
        if (bytes.isEmpty() && client->state() != QLocalSocket::ConnectedState)
            continue;
        received = single_instance::decode(bytes);
        client->write(single_instance::encode(single_instance::shutdownAnswer));
        client->waitForBytesWritten(single_instance::serverReadTimeoutMs);
        client->disconnectFromServer();
        if (client->state() != QLocalSocket::UnconnectedState)
            client->waitForDisconnected(100);
        return true;
    }
    return false;
}
