// The single-instance socket under clients that send nothing, send slowly,
// crowd in or close their sending side: the window's thread never waits for
// them, and a normal second start gets its answer while they wait.

#include "main_fixture.h"

#include "mainwindow/single_instance.h"
#include "test_env.h"

#include <QDir>
#include <QSet>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using mwtest::waitUntil;

int connectTo(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Everything the server sends until it closes.
QByteArray readAnswer(int fd)
{
    const timeval limit{testenv::patienceMs / 1000, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    QByteArray answer;
    char buffer[64];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0;)
        answer.append(buffer, qsizetype(n));
    return answer;
}

// Whether the server has answered or closed the connection.
bool answered(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

TEST(SingleInstance, SilentAndSlowClientsNeverHoldTheWindowOrANormalStart)
{
    const QString path = testenv::freshDir("crowd") + "/loggerpipe";
    // The server's clock stands still until both normal starts have their
    // answer: a window that waited for a silent or slow client would wait for
    // ever, and the normal starts would go unanswered.
    std::atomic<qint64> clock{0};
    T_Single_Instance server(path, single_instance::serverReadTimeoutMs, [&clock] { return clock.load(); });
    ASSERT_TRUE(server.create());

    // More silent connections than the server keeps at once, and two that
    // send their message byte by byte and never its end.
    std::vector<int> silent;
    for (int i = 0; i < single_instance::maxPendingClients + 8; ++i) {
        silent.push_back(connectTo(path));
        ASSERT_GE(silent.back(), 0) << i;
    }
    std::vector<QByteArray> slowAnswers(2);
    std::atomic<int> slowDone{0};
    std::vector<std::thread> slow;
    for (int k = 0; k < 2; ++k)
        slow.emplace_back([&, k] {
            const int fd = connectTo(path);
            const QByteArray message = single_instance::encode(QStringLiteral("slow%1").arg(k));
            for (qsizetype i = 0; i + 2 < message.size(); ++i) {
                if (::send(fd, message.constData() + i, 1, MSG_NOSIGNAL) != 1)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            slowAnswers[std::size_t(k)] = readAnswer(fd);
            ::close(fd);
            ++slowDone;
        });

    // A normal second start, and one that closes its sending side after its message.
    QString reply;
    bool newestSilentWaited = false;
    std::thread normal([&] {
        reply = single_instance::send_file_to_running_instance(path, QStringLiteral("normal "), testenv::patienceMs);
        // Served before it, however long a silent one would have held the window.
        newestSilentWaited = !answered(silent.back());
    });
    QByteArray halfClosedAnswer;
    std::thread halfClosed([&] {
        const int fd = connectTo(path);
        const QByteArray message = single_instance::encode(QStringLiteral("half"));
        ::send(fd, message.constData(), std::size_t(message.size()), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        halfClosedAnswer = readAnswer(fd);
        ::close(fd);
    });
    // Once they are answered, time runs: every waiting client reaches its time-out.
    std::atomic<bool> stop{false};
    std::thread timeRuns([&] {
        normal.join();
        halfClosed.join();
        while (!stop) {
            clock += single_instance::serverReadTimeoutMs + 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    // The window's timer polls; the slow ones are answered at their time-out.
    QStringList received;
    const bool all = waitUntil([&] {
        QString text;
        while (server.poll(text))
            received << text;
        return received.contains("normal ") && received.contains("half") && slowDone == 2 &&
               std::all_of(silent.begin(), silent.end(), answered);
    });
    stop = true;
    timeRuns.join();
    for (std::thread& t : slow)
        t.join();

    EXPECT_TRUE(all) << received.join('|').toStdString();
    EXPECT_EQ(reply, "*shutdown");
    EXPECT_TRUE(newestSilentWaited) << "the normal start waited for a silent client";
    EXPECT_EQ(halfClosedAnswer, single_instance::encode("*shutdown"));
    // Their text was not taken: they are told so, and try again.
    for (const QByteArray& a : slowAnswers)
        EXPECT_EQ(a, single_instance::encode("*busy"));
    // A message cut off by its time-out opens nothing.
    for (const QString& r : received)
        EXPECT_FALSE(r.startsWith("slow")) << r.toStdString();

    // Every silent connection is answered and closed.
    for (int fd : silent) {
        EXPECT_EQ(readAnswer(fd), single_instance::encode("*busy"));
        ::close(fd);
    }
}

// Twenty files opened at once while the window waits on a question and takes
// no text: every start is queued and ends at its first try, and every file
// arrives once the window polls again.
TEST(SingleInstance, ACrowdIsQueuedWhileTheWindowTakesNothing)
{
    const QString path = testenv::freshDir("twenty") + "/loggerpipe";
    T_Single_Instance server(path);
    ASSERT_TRUE(server.create());
    constexpr int starts = 20;
    std::vector<QStringList> left(starts, QStringList{"not run"});
    std::vector<std::thread> clients;
    std::atomic<int> done{0};
    for (int i = 0; i < starts; ++i)
        clients.emplace_back([&, i] {
            left[std::size_t(i)] =
                single_instance::hand_over_each(path, {QStringLiteral("/data/file%1.WZ5").arg(i)}, 2);
            ++done;
        });
    // The server's own socket events are served, the window's poll is not.
    EXPECT_TRUE(waitUntil([&] { return done == starts; }));
    for (std::thread& t : clients)
        t.join();
    for (int i = 0; i < starts; ++i)
        EXPECT_TRUE(left[std::size_t(i)].isEmpty()) << i << " would start a program of its own";
    QStringList received;
    QString text;
    while (server.poll(text))
        received << single_instance::clean_pipe_text(text);
    EXPECT_EQ(received.size(), starts);
    for (int i = 0; i < starts; ++i)
        EXPECT_TRUE(received.contains(QStringLiteral("/data/file%1.WZ5").arg(i))) << i;
}

// A name reaches the running instance as it was given, blanks and all, made absolute.
TEST(SingleInstance, ASecondStartHandsOverTheNameAsGiven)
{
    const QString cwd = QDir::currentPath();
    const struct {
        const char* given;
        QString arrives;
    } cases[] = {
        {"rec.WZ5", cwd + "/rec.WZ5"},
        {" lead.WZ5", cwd + "/ lead.WZ5"},
        {"lead.WZ5 ", cwd + "/lead.WZ5 "},
        {"sub/my rec.WZ5", cwd + "/sub/my rec.WZ5"},
        {"/abs/rec.WZ5", "/abs/rec.WZ5"},
        {"-x.WZ5", cwd + "/-x.WZ5"},
        {"-", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(single_instance::clean_pipe_text(single_instance::hand_over_text(QString::fromUtf8(c.given))),
                  c.arrives)
            << c.given;
}

// Each argument is one name, kept as given; only when the arguments joined by
// blanks name one file are they that file's name.
TEST(SingleInstance, EveryArgumentIsANameAsGiven)
{
    const QString dir = testenv::freshDir("names");
    for (const char* name : {"lead.WZ5", " lead.WZ5", "a.WZ5", "my rec.WZ5"})
        ASSERT_TRUE(testenv::writeFile(dir + "/" + name, "x"));
    const QString d = dir + "/";
    const struct {
        QStringList args;
        QStringList names;
    } cases[] = {
        {{d + " lead.WZ5"}, {d + " lead.WZ5"}},
        {{d + "lead.WZ5 "}, {d + "lead.WZ5 "}},
        {{d + "a.WZ5", d + "gone.WZ5", d + "lead.WZ5"}, {d + "a.WZ5", d + "gone.WZ5", d + "lead.WZ5"}},
        {{d + "gone.WZ5", d + "also gone.WZ5"}, {d + "gone.WZ5", d + "also gone.WZ5"}},
        {{d + "my", "rec.WZ5"}, {d + "my rec.WZ5"}},
        {{"-"}, {}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(single_instance::files_named(c.args), c.names) << c.args.join('|').toStdString();
}

// The running instance takes one name a message: each goes in its own, and
// what it does not take stays with the second start, which opens it itself.
TEST(SingleInstance, ASecondStartHandsOverEachNameInItsOwnMessage)
{
    const QString path = testenv::freshDir("each") + "/loggerpipe";
    T_Single_Instance server(path);
    ASSERT_TRUE(server.create());
    const QStringList names{"/data/a.WZ5", "sub/my rec.WZ5"};
    QStringList left{"not run"};
    std::thread client([&] { left = single_instance::hand_over_each(path, names); });
    QStringList received;
    EXPECT_TRUE(waitUntil(
        [&] {
            QString text;
            while (server.poll(text))
                received << text;
            return received.size() == 2;
        }));
    client.join();
    for (QString& r : received)
        r = single_instance::clean_pipe_text(r);
    EXPECT_EQ(received, QStringList({"/data/a.WZ5", QDir::currentPath() + "/sub/my rec.WZ5"}));
    EXPECT_TRUE(left.isEmpty());

    // Nobody serves: every name stays.
    EXPECT_EQ(single_instance::hand_over_each(path + "-none", names, 1), names);
}

} // namespace

namespace {
// The environment variable as it was, back when the guard ends.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

mode_t modeOf(const QString& path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}
} // namespace

// Without a runtime folder the socket goes only into a folder of this user's alone: one another user
// made, or a link (to a folder of this user's, say), is left as it is and the program runs without
// the hand-over; a folder of its own open to others is narrowed first.
TEST(SingleInstance, TheSocketFolderIsThisUsersAloneOrThereIsNone)
{
    constexpr uid_t nobody = 65534;
    const QString tmp = testenv::freshDir("si_tmp");
    const QString own = testenv::freshDir("si_victim");
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0755), 0);
    ScopedEnv runtime("XDG_RUNTIME_DIR", QByteArray());
    ScopedEnv temp("TMPDIR", QFile::encodeName(tmp));
    const QString folder = tmp + QStringLiteral("/quarlo5-%1").arg(::geteuid());
    const QByteArray native = QFile::encodeName(folder);

    // None there yet: made for this user alone.
    EXPECT_EQ(single_instance::socket_path(), folder + QStringLiteral("/loggerpipe"));
    EXPECT_EQ(modeOf(folder), 0700u);
    // Its own, but open to others: narrowed, then used.
    ASSERT_EQ(::chmod(native.constData(), 0777), 0);
    EXPECT_EQ(single_instance::socket_path(), folder + QStringLiteral("/loggerpipe"));
    EXPECT_EQ(modeOf(folder), 0700u);
    ASSERT_EQ(::rmdir(native.constData()), 0);

    // A link to one of this user's folders: not followed, the folder keeps its mode.
    ASSERT_EQ(::symlink(QFile::encodeName(own).constData(), native.constData()), 0);
    EXPECT_EQ(single_instance::socket_path(), QString());
    EXPECT_EQ(modeOf(own), 0755u);
    T_Single_Instance none(single_instance::socket_path());
    EXPECT_FALSE(none.create());
    ASSERT_EQ(::unlink(native.constData()), 0);

    if (::geteuid() == 0) {
        // Another user's folder: never used, never changed.
        ASSERT_EQ(::mkdir(native.constData(), 0777), 0);
        ASSERT_EQ(::chmod(native.constData(), 0777), 0);
        ASSERT_EQ(::chown(native.constData(), nobody, nobody), 0);
        EXPECT_EQ(single_instance::socket_path(), QString());
        EXPECT_EQ(modeOf(folder), 0777u);
        // Nor is a runtime folder that is someone else's: the temporary one stands in only when it is this user's.
        ScopedEnv other("XDG_RUNTIME_DIR", native);
        EXPECT_EQ(single_instance::socket_path(), QString());
    }
}
