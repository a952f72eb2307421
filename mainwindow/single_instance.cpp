/*
 * Lets one running program take file names from later starts over a Unix domain socket. The client
 * side encodes a name, connects, and reads one reply: the shutdown answer when the text was taken,
 * the busy answer when it should try again. The server side collects messages without blocking,
 * through socket notifiers and a timer on the owner's event loop, and queues the decoded texts
 * until poll() fetches them. create() must succeed before poll() can deliver anything. Both sides
 * share encode() and decode(), whose closing zero character marks a complete message.
 */
#include "single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>

namespace {
// The path has to be shorter than sun_path, because the zeroed structure supplies the terminating
// zero byte; a path that fills the field exactly is refused.
bool socketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray native = QFile::encodeName(path);
    address = sockaddr_un{};
    if (native.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    return true;
}
} // namespace

namespace single_instance {

bool private_folder(const QString& dir)
{
    if (dir.isEmpty())
        return false;
    // Opened without following a link, so what is checked is the folder itself, not where a link points.
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Both the check and the change of rights go through the descriptor, so they meet the same
    // folder even if the name is given to another one in between.
    struct stat st{};
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    // Only a folder of this user's is ever narrowed: anyone else's is not used at all.
    if (ok && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ok = ::fchmod(fd, S_IRWXU) == 0;
    ::close(fd);
    return ok;
}

// Falls back to a folder per user under the temp path, for user id 1000 one ending in
// quarlo5-1000. An empty result means that neither folder can be used, and create() then returns
// false.
QString socket_path(const QString& name)
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!private_folder(dir)) {
        dir = QDir::tempPath() + QStringLiteral("/quarlo5-%1").arg(::geteuid());
        ::mkdir(QFile::encodeName(dir).constData(), S_IRWXU);
        // The result of mkdir is not looked at, since the folder normally exists after the first
        // start; this check decides for a new and an old folder alike.
        if (!private_folder(dir))
            return {};
    }
    return dir + QLatin1Char('/') + name;
}

// The environment variable can lengthen the time-out but not shorten it; an unset or non-numeric
// value leaves the default.
int client_timeout_ms()
{
    bool ok = false;
    const int widened = qEnvironmentVariableIntValue("QUARLO_HAND_OVER_MS", &ok);
    return ok && widened > clientTimeoutMs ? widened : clientTimeoutMs;
}

// With a widened client time-out the server takes half of it, so it gives up on a message before
// the client stops waiting for the reply.
int server_read_timeout_ms()
{
    return client_timeout_ms() == clientTimeoutMs ? serverReadTimeoutMs : client_timeout_ms() / 2;
}

// Writes each UTF-16 unit low byte first, then a zero character: "AB" becomes 41 00 42 00 00 00 in
// hex.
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

// Stops at the first zero character or at the end; an odd last byte, half a character still on its
// way, is ignored.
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

// Undoes hand_over_text: "/d/a.wz5 " loses its one trailing space and a lone "-" becomes empty.
// The cut at the zero has to come first, or the space before it would not be at the end.
QString clean_pipe_text(const QString& text)
{
    QString t = text;
    const qsizetype zero = t.indexOf(QChar(0));
    if (zero >= 0)
        t.truncate(zero);
    if (t.endsWith(QLatin1Char(' ')))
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
    // An existing file whose name contains the word is opened as a file and not taken as the
    // command.
    if (args[0].contains(QStringLiteral("autoread")) && !QFileInfo(args[0]).isFile()) {
        c.started_with_autoread_param = true;
        c.autoread_TALV2 = args.size() > 1 && args[1].contains(QStringLiteral("GSM"));
        c.Filename.clear();
        return c;
    }
    c.started_with_param = true;
    c.Filename.clear();
    // Each argument is followed by a space, the last one too, so "a" and "b" give "a b ".
    for (const QString& a : args)
        c.Filename += a + QLatin1Char(' ');
    c.files = files_named(args);
    return c;
}

QStringList files_named(const QStringList& args)
{
    QStringList names;
    for (const QString& a : args)
        if (!a.trimmed().isEmpty() && a != QLatin1String("-"))
            names << a;
    // A path with spaces that arrived unquoted is put together again: "/d/my" and "log.wz5" become
    // the single name "/d/my log.wz5" if that file exists. Otherwise the arguments stay separate
    // names.
    const QString whole = args.join(QLatin1Char(' '));
    if (names.size() > 1 && QFileInfo(whole).isFile())
        return {whole};
    return names;
}

// Returns either the server's answer or one of the texts noPipe, openError and writeError. The
// answer may be empty or cut short when the time runs out, so callers compare it with the expected
// reply.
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
    // The time-out holds for each wait and not for the whole answer. The test counts the decoded
    // text plus its zero: "*shutdown" is 9 characters, so it is complete at 9 * 2 + 2 = 20 bytes
    // and not at 18.
    while (answer.size() < maxMessageBytes && socket.waitForReadyRead(timeoutMs)) {
        answer += socket.read(maxMessageBytes - answer.size());
        if (decode(answer).size() * 2 + 2 <= answer.size())
            break; // the closing zero arrived
    }
    socket.disconnectFromServer();
    return decode(answer);
}

QString hand_over_text(const QString& filename)
{
    if (filename.trimmed().isEmpty() || filename == QLatin1String("-"))
        return QStringLiteral("-");
    // Made absolute here because the receiving program may have another current folder.
    return (QFileInfo(filename).isRelative() ? QDir::current().absoluteFilePath(filename) : filename) +
           QLatin1Char(' ');
}

// Repeats for the busy answer alone; any other reply, an error included, ends it. Three tries mean
// at most two pauses, and zero tries return a null string.
QString hand_over(const QString& path, const QString& text, int tries, int timeoutMs)
{
    QString reply;
    for (int i = 0; i < tries; ++i) {
        if (i > 0)
            QThread::msleep(handOverRetryMs);
        reply = send_file_to_running_instance(path, text, timeoutMs);
        if (reply != busyAnswer)
            break;
    }
    return reply;
}

QStringList hand_over_each(const QString& path, const QStringList& names, int tries, int timeoutMs)
{
    QStringList left;
    // After the first name that was not taken, the rest are not sent, so the order is kept: with
    // a, b and c and b refused, b and c are returned.
    for (const QString& name : names)
        if (!left.isEmpty() || !hand_over(path, hand_over_text(name), tries, timeoutMs).contains(shutdownAnswer))
            left << name;
    return left;
}

// A plain connect, answered by the kernel.
bool someone_serves(const QString& path)
{
    sockaddr_un address;
    if (!socketAddress(path, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A socket file without a listener refuses the connection. A live server sees a client that
    // sends nothing, which readFrom drops without a reply.
    const bool live = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return live;
}

} // namespace single_instance

namespace {
// Whether the bytes hold the closing zero character.
bool whole(const QByteArray& bytes)
{
    return single_instance::decode(bytes).size() * 2 + 2 <= bytes.size();
}
} // namespace

// Owns the listening socket and the connections until they are answered. It runs on one thread and
// takes no locks. A Client pointer is dead once answer() or drop() has had it, so callers return
// or look just at the container afterwards.
struct T_Single_Instance::Server {
    struct Client {
        int fd = -1;
        std::unique_ptr<QSocketNotifier> notifier;
        QByteArray bytes;
        qint64 deadline = 0;
    };

    int listenFd = -1;
    QString path;
    // Device and inode identify the socket file that create() put in place, so that the destructor
    // can tell it from a later one at the same path.
    dev_t device = 0;
    ino_t inode = 0;
    int timeoutMs = 0;
    T_Single_Instance::Clock now;
    std::unique_ptr<QSocketNotifier> listenNotifier;
    QTimer sweepTimer;
    std::deque<std::unique_ptr<Client>> clients; // oldest first
    std::deque<QString> texts;

    ~Server()
    {
        for (auto& c : clients) {
            // The notifier goes before its descriptor is closed, or it would watch a closed number
            // that the system may hand out again. Clients still waiting get no reply.
            c->notifier.reset();
            ::close(c->fd);
        }
        listenNotifier.reset();
        ::close(listenFd);
        // Only our own socket file goes: a later start may have replaced a stale one.
        struct stat st{};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && st.st_dev == device && st.st_ino == inode)
            ::unlink(QFile::encodeName(path).constData());
    }

    void acceptAll()
    {
        for (;;) {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR)
                    continue;
                return; // nothing waits (or the kernel refused this one)
            }
            // The deadlines grow from front to back because each client gets the same time-out, so
            // the front one is the oldest. It gets the busy answer and its start may try again.
            if (clients.size() >= std::size_t(single_instance::maxPendingClients))
                answer(clients.front().get(), false); // the one closest to its time-out
            auto c = std::make_unique<Client>();
            c->fd = fd;
            c->deadline = now() + timeoutMs;
            c->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            Client* raw = c.get();
            QObject::connect(c->notifier.get(), &QSocketNotifier::activated, c->notifier.get(),
                             [this, raw] { readFrom(raw); });
            // Stored before reading, because readFrom may finish the client at once and drop()
            // looks for it in this list.
            clients.push_back(std::move(c));
            readFrom(raw);
            // The timer runs just while clients wait; drop() stops it with the last one.
            if (!clients.empty() && !sweepTimer.isActive())
                sweepTimer.start();
        }
    }

    // Takes what the client has sent so far, without waiting.
    void readFrom(Client* c)
    {
        char buffer[single_instance::maxMessageBytes];
        for (;;) {
            // At least one byte of room is left here, since a full message is answered below. A
            // zero-length read would look like a closed connection.
            const qsizetype room = single_instance::maxMessageBytes - c->bytes.size();
            const ssize_t n = ::recv(c->fd, buffer, std::size_t(room), 0);
            if (n > 0) {
                c->bytes.append(buffer, qsizetype(n));
                if (whole(c->bytes) || c->bytes.size() >= single_instance::maxMessageBytes)
                    return answer(c, true);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            // The client closed its sending side: what it sent is its message.
            // One that only looked whether someone serves sent nothing.
            if (n == 0 && !c->bytes.isEmpty())
                return answer(c, true);
            return drop(c);
        }
    }

    // Answers the client, which is then closed: "*shutdown" only when its text
    // (a whole message) was taken, so a start that was not served goes on.
    void answer(Client* c, bool keepText)
    {
        // A full queue turns a whole message away with the busy answer, which makes hand_over try
        // again later.
        const bool taken = keepText && texts.size() < std::size_t(single_instance::maxQueuedTexts);
        if (taken)
            texts.push_back(single_instance::decode(c->bytes));
        // MSG_NOSIGNAL keeps a client that has already gone from ending this program with SIGPIPE.
        const QByteArray reply =
            single_instance::encode(taken ? single_instance::shutdownAnswer : single_instance::busyAnswer);
        // A fresh connection's buffer always takes the 20 bytes.
        [[maybe_unused]] const ssize_t sent =
            ::send(c->fd, reply.constData(), std::size_t(reply.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        drop(c);
    }

    void drop(Client* c)
    {
        const auto it = std::find_if(clients.begin(), clients.end(), [c](const auto& p) { return p.get() == c; });
        if (it == clients.end())
            return;
        // Moved out before the erase, which would otherwise destroy the client and its notifier
        // while they are still needed below.
        std::unique_ptr<Client> gone = std::move(*it);
        clients.erase(it);
        // Switched off now, because deleteLater leaves the notifier alive for a while after its
        // descriptor is closed.
        gone->notifier->setEnabled(false);
        // The notifier may be the sender of the signal being handled.
        gone->notifier.release()->deleteLater();
        ::close(gone->fd);
        if (clients.empty())
            sweepTimer.stop();
    }

    // Accepts and reads by itself, so poll() makes progress even when the notifiers have not
    // fired.
    void sweep()
    {
        acceptAll();
        for (std::size_t i = 0; i < clients.size();) {
            Client* c = clients[i].get();
            const std::size_t before = clients.size();
            if (now() >= c->deadline)
                answer(c, false);
            else
                readFrom(c);
            // A finished client leaves the list and the next one moves to the same index: of
            // three, if number 1 goes, the former number 2 is now at 1. The index therefore
            // advances when the size is unchanged.
            if (clients.size() == before)
                ++i;
        }
    }
};

// Without a clock, QDeadlineTimer's monotonic milliseconds are used, so a change of the system
// time does not shift the deadlines. No socket is opened before create().
T_Single_Instance::T_Single_Instance(const QString& path, int messageTimeoutMs, Clock clock)
    : f_path(path), f_timeoutMs(messageTimeoutMs), f_clock(clock ? std::move(clock) : [] {
          return QDeadlineTimer::current().deadline();
      })
{
}

T_Single_Instance::~T_Single_Instance() = default;

// Returns false when another program serves the path, but also for an empty or too long path and
// for failed system calls; the caller cannot tell these apart.
bool T_Single_Instance::create()
{
    sockaddr_un address;
    if (f_path.isEmpty() || !socketAddress(f_path, address))
        return false;
    const QByteArray native = QFile::encodeName(f_path);
    // exists() follows links and reports a dangling one as missing, so links are asked for
    // separately.
    if (QFileInfo::exists(f_path) || QFileInfo(f_path).isSymLink()) {
        // A socket file nobody serves is left over from a crash: take its place.
        if (single_instance::someone_serves(f_path))
            return false;
        ::unlink(native.constData());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Bound in a folder of this user alone and linked into place, so the socket
    // is never open to others and a start racing this one finds it taken. A
    // path too long for that is bound in place (its folder is this user's).
    QTemporaryDir staging(QFileInfo(f_path).absolutePath() + QStringLiteral("/.loggerpipe-XXXXXX"));
    sockaddr_un staged;
    const bool viaStaging = staging.isValid() && socketAddress(staging.filePath(QStringLiteral("s")), staged);
    const sockaddr_un& bindAt = viaStaging ? staged : address;
    bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&bindAt), sizeof(bindAt)) == 0 &&
              ::chmod(bindAt.sun_path, S_IRUSR | S_IWUSR) == 0;
    if (ok && viaStaging) {
        // link() fails if the name is already there, where a rename would replace it. The staged
        // name is then removed, while the socket stays reachable under its final one.
        ok = ::link(staged.sun_path, native.constData()) == 0;
        ::unlink(staged.sun_path);
    }
    if (!ok || ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return false;
    }
    auto server = std::make_unique<Server>();
    server->listenFd = fd;
    server->path = f_path;
    server->timeoutMs = f_timeoutMs;
    server->now = f_clock;
    struct stat st{};
    if (::lstat(native.constData(), &st) == 0) {
        server->device = st.st_dev;
        server->inode = st.st_ino;
    }
    server->listenNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    Server* raw = server.get();
    QObject::connect(server->listenNotifier.get(), &QSocketNotifier::activated, server->listenNotifier.get(),
                     [raw] { raw->acceptAll(); });
    // A tenth of the time-out, but at least 10 ms: 3000 gives 300 and 50 gives 10. A client is
    // thus closed soon after its deadline.
    server->sweepTimer.setInterval(std::max(10, f_timeoutMs / 10));
    QObject::connect(&server->sweepTimer, &QTimer::timeout, &server->sweepTimer, [raw] { raw->sweep(); });
    f_server = std::move(server);
    return true;
}

// Hands out one text per call, oldest first, so the caller repeats it until it returns false. An
// empty received with a true result is a real message that held no text.
bool T_Single_Instance::poll(QString& received)
{
    received.clear();
    if (!f_server)
        return false;
    f_server->sweep();
    if (f_server->texts.empty())
        return false;
    received = std::move(f_server->texts.front());
    f_server->texts.pop_front();
    return true;
}
