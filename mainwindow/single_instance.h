#pragma once
// One instance opens files: a second start hands its file names to the
// running one over a local socket of this user and ends. An unattended read
// always runs on its own. Messages are UTF-16LE text with a closing zero
// character, at most 512 bytes; the answer is "*shutdown".

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>


namespace single_instance {
constexpr int maxMessageBytes = 512;
constexpr int clientTimeoutMs = 2000;
// A connection's whole message must arrive within this; it is then answered
// and closed whatever it sent.
constexpr int serverReadTimeoutMs = 1000;
// Connections collecting their message at once; one more closes the oldest.
constexpr int maxPendingClients = 32;
// Received texts kept until the window's poll takes them: a crowd of starts
// is queued also while the window waits on a question (512 bytes each at most).
constexpr int maxQueuedTexts = 4096;
// QUARLO_HAND_OVER_MS: the second start's wait for each answer, for the tests
// that start the program beside other work; the running program then waits
// half of it for a whole message, as its own times do.
int client_timeout_ms();
int server_read_timeout_ms();
inline const QString pipeName = QStringLiteral("loggerpipe");
inline const QString shutdownAnswer = QStringLiteral("*shutdown");
// The running instance did not take the text (too many waiting, or it came too
// slowly): the second start tries again.
inline const QString busyAnswer = QStringLiteral("*busy");
constexpr int handOverTries = 20;
constexpr int handOverRetryMs = 500;
inline const QString noPipe = QStringLiteral("*No pipe");
inline const QString openError = QStringLiteral("*Open error");
inline const QString writeError = QStringLiteral("*Write error");

// The socket path: in $XDG_RUNTIME_DIR, else in a folder of this user in the temporary folder,
// each only while it is a folder (no link) this user owns and no one else may enter. Empty when
// neither is: the program then runs without the hand-over.
QString socket_path(const QString& name = pipeName);
// The folder is this user's own, no link, and open to no one else (narrowed to that when it is
// this user's and wider).
bool private_folder(const QString& dir);
// UTF-16LE bytes of the text and one zero character.
QByteArray encode(const QString& text);
// The text of a message up to its first zero character; never past `bytes`.
QString decode(const QByteArray& bytes);
// Cut at the first zero, the one blank that closes every text removed, then
// one leading "-"; a name's own blanks stay.
QString clean_pipe_text(const QString& text);

struct CommandLine {
    bool started_with_param = false;
    bool started_with_autoread_param = false;
    bool autoread_TALV2 = false;
    QString Filename = QStringLiteral("-");
    // What the viewer opens, one name each (see files_named).
    QStringList files;
};
// "autoread" in the first argument, unless that argument is an existing file;
// otherwise every argument followed by one blank names files for the viewer.
CommandLine parse_command_line(const QStringList& args);
// Each argument is one name, kept as given (a missing one is reported by its
// own name), unless the arguments joined by blanks name a file: a name with
// blanks may arrive split over several arguments. Empty or all-blank
// arguments and "-" name none.
QStringList files_named(const QStringList& args);

// Client side: the answer of the running instance, or one of the made-up answers.
QString send_file_to_running_instance(const QString& path, const QString& text, int timeoutMs);
// The text a second start hands over: its file name as given, made absolute
// since the running instance works in another folder, and one closing blank;
// "-" when it names none.
QString hand_over_text(const QString& filename);
// Sends the text until the running instance takes it or answers for good, at
// most `tries` times, each waiting at most `timeoutMs`; the last answer.
QString hand_over(const QString& path, const QString& text, int tries = handOverTries,
                  int timeoutMs = client_timeout_ms());
// Hands each name over in its own message, made absolute; the names the
// running instance did not take (after one it refused, none is tried).
QStringList hand_over_each(const QString& path, const QStringList& names, int tries = handOverTries,
                           int timeoutMs = client_timeout_ms());
// Whether a live instance listens on the socket.
bool someone_serves(const QString& path);
} // namespace single_instance

// The server side never waits for a client: connections are accepted and read
// as their bytes arrive (in the window's thread, from its event loop and from
// each poll), each answered once its message is whole, its sending side closed
// or its time is up: "*shutdown" when its text was taken, else "*busy".
class T_Single_Instance {
public:
    // Milliseconds on a clock that never goes back: the time-outs are counted on it.
    using Clock = std::function<qint64()>;
    // `clock` is the system's steady clock unless a test moves one of its own.
    explicit T_Single_Instance(const QString& path = single_instance::socket_path(),
                               int messageTimeoutMs = single_instance::server_read_timeout_ms(), Clock clock = {});
    ~T_Single_Instance();
    T_Single_Instance(const T_Single_Instance&) = delete;
    T_Single_Instance& operator=(const T_Single_Instance&) = delete;
    // Serves the socket unless another live instance does; a stale socket file is replaced.
    bool create();
    bool serving() const { return f_server != nullptr; }
    // The text of one client whose whole message arrived (empty when it sent
    // nothing before closing); false when none waits.
    bool poll(QString& received);
    QString path() const { return f_path; }

private:
    struct Server;
    QString f_path;
    int f_timeoutMs;
    Clock f_clock;
    std::unique_ptr<Server> f_server;
};
