#include "logFile.h"

#include "FormatSettings.h"
#include "IniHandler.h"
#include "ThreadSynch.h"
#include "UnicodeFile.h"
#include "codepage1252.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>

namespace {

const QString kLogFileName = QStringLiteral("log.txt");
const QString kRolledPrefix = QStringLiteral("log_");
const QString kRolledSuffix = QStringLiteral(".txt");
const QByteArray kLineEnd("\r\n");
const QChar kTab = QLatin1Char('\t');

// The levels of the categories in enumeration order, as keys of section "logFile".
const std::array<IniKeys::IntKey, catNone> kModeKeys = {
    IniKeys::LogDBMode,     IniKeys::LogTranslatorMode, IniKeys::LogCoreMode, IniKeys::LogCommunicationMode,
    IniKeys::LogViewerMode, IniKeys::LogConverterMode,
};

// The log's settings in the configuration store.
class IniLogSettings : public TLogSettingsSource {
public:
    TLogSettings load() override
    {
        TLogSettings s;
        auto& ini = TIniHandler::getInstance();
        try {
            s.dir = ini.log_file_dir();
        } catch (const EFolderError&) {
            // no folder: the program goes on without a log file
        }
        for (int c = 0; c < catNone; ++c)
            s.modes[c] = TMode(ini.get(kModeKeys[c]));
        s.fileSize = ini.LogFilesize();
        return s;
    }
    void storeMode(TCategory category, TMode mode) override
    {
        TIniHandler::getInstance().set(kModeKeys[category], int(mode));
    }
};

struct LogHolder {
    std::mutex mutex;
    std::unique_ptr<TLogFile> log;
    std::shared_ptr<TLogSettingsSource> source;
    std::function<TDateTime()> clock;
};

LogHolder& logHolder()
{
    static LogHolder h;
    return h;
}

QString rolledName(TDateTime today)
{
    int y, m, d, hh, nn, ss, zz;
    DecodeDateTime(today, y, m, d, hh, nn, ss, zz);
    return kRolledPrefix +
           QStringLiteral("%1_%2_%3")
               .arg(y, 4, 10, QLatin1Char('0'))
               .arg(m, 2, 10, QLatin1Char('0'))
               .arg(d, 2, 10, QLatin1Char('0')) +
           kRolledSuffix;
}

} // namespace

bool TLogFile::isLogFileName(const QString& name)
{
    // The log is written under these exact names; another spelling is someone else's file.
    if (name == kLogFileName)
        return true;
    static const QRegularExpression rolled(QLatin1Char('^') + QRegularExpression::escape(kRolledPrefix) +
                                               QStringLiteral("([0-9]{4}_[0-9]{2}_[0-9]{2})") +
                                               QRegularExpression::escape(kRolledSuffix) + QLatin1Char('$'));
    // Only a day that was is one the log was moved aside on.
    const QRegularExpressionMatch m = rolled.match(name);
    return m.hasMatch() && QDate::fromString(m.captured(1), QStringLiteral("yyyy_MM_dd")).isValid();
}

TLogFile& TLogFile::getInstance()
{
    LogHolder& h = logHolder();
    std::unique_lock lock(h.mutex);
    if (h.log)
        return *h.log;
    auto source = h.source ? h.source : std::make_shared<IniLogSettings>();
    auto clock = h.clock ? h.clock : std::function<TDateTime()>(&Now);
    h.log.reset(new TLogFile(std::move(source), std::move(clock)));
    TLogFile* log = h.log.get();
    // The settings source may itself log; it finds the log made already.
    lock.unlock();
    log->applySettings();
    return *log;
}

void TLogFile::destroyInstance()
{
    std::unique_ptr<TLogFile> log;
    {
        std::lock_guard lock(logHolder().mutex);
        log = std::move(logHolder().log);
    }
}

void TLogFile::setSettingsSource(std::shared_ptr<TLogSettingsSource> source)
{
    std::lock_guard lock(logHolder().mutex);
    logHolder().source = std::move(source);
}

void TLogFile::setClock(std::function<TDateTime()> clock)
{
    std::lock_guard lock(logHolder().mutex);
    logHolder().clock = std::move(clock);
}

TLogFile::TLogFile(std::shared_ptr<TLogSettingsSource> source, std::function<TDateTime()> clock)
    : m_source(std::move(source)), m_clock(std::move(clock))
{
    for (auto& m : m_modes)
        m = lError;
    TThreadSynch::getInstance();
}

void TLogFile::applySettings()
{
    TLogSettings s;
    try {
        s = m_source->load();
    } catch (...) {
        // no configuration: built-in levels and no log file
    }
    if (!s.dir.isEmpty())
        QDir().mkpath(s.dir);
    for (int c = 0; c < catNone; ++c)
        m_modes[c] = s.modes[c];
    m_fileSize = s.fileSize;
    {
        std::lock_guard lock(m_fileLock);
        m_dir = s.dir;
        m_fileName = s.dir.isEmpty() ? QString() : s.dir + QLatin1Char('/') + kLogFileName;
    }
    m_writer = std::thread([this] { writerLoop(); });
}

TLogFile::~TLogFile()
{
    clearView();
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
        m_wake = true;
    }
    m_wakeCv.notify_all();
    waitWhileServing(m_writer, m_writerDone);
    waitWhileServing(m_loader, m_loaderDone);
}

void TLogFile::waitWhileServing(std::thread& thread, std::atomic<bool>& done)
{
    if (!thread.joinable())
        return;
    // The thread may be waiting for the main thread to run one of its steps.
    while (TThreadSynch::inMainThread() && !done) {
        if (QCoreApplication::instance())
            TThreadSynch::getInstance().servePending();
        std::unique_lock lock(m_lock);
        m_doneCv.wait_for(lock, std::chrono::milliseconds(5), [&done] { return done.load(); });
    }
    thread.join();
}

QString TLogFile::categoryText(TCategory category)
{
    static const std::array<QString, catNone + 1> texts = {
        QStringLiteral("DB"),     QStringLiteral("Translator"), QStringLiteral("Core"), QStringLiteral("Communication"),
        QStringLiteral("Viewer"), QStringLiteral("Converter"),  QStringLiteral("-")};
    return category >= 0 && category <= catNone ? texts[category] : QString();
}

QString TLogFile::modeText(TMode mode)
{
    static const std::array<QString, 3> texts = {QStringLiteral("-"), QStringLiteral("Error"), QStringLiteral("Debug")};
    return mode >= 0 && mode <= lDebug ? texts[mode] : QString();
}

QString TLogFile::modeStr(TMode mode)
{
    static const std::array<QString, 3> texts = {QStringLiteral("Normal"), QStringLiteral("Error"),
                                                 QStringLiteral("Debug")};
    return mode >= 0 && mode <= lDebug ? texts[mode] : QString();
}

TMode TLogFile::mode(TCategory category) const
{
    return category >= 0 && category < catNone ? TMode(m_modes[category].load()) : lNormal;
}

void TLogFile::setMode(TCategory category, TMode mode)
{
    if (category < 0 || category >= catNone)
        return;
    m_modes[category] = mode;
    m_source->storeMode(category, mode);
}

bool TLogFile::admitted(TCategory category, TMode mode) const
{
    if (category == catNone)
        return true;
    if (category < 0 || category > catNone)
        return false;
    return int(mode) <= m_modes[category];
}

void TLogFile::addEvent(TCategory category, TMode mode, const QString& str) noexcept
{
    try {
        if (admitted(category, mode)) {
            const QString line =
                DateTimeToStr(m_clock()) + kTab + categoryText(category) + kTab + modeText(mode) + kTab + str;
            std::lock_guard lock(m_lock);
            m_queue.append(line);
            if (m_view)
                m_view->addLog(line, true);
            m_wake = true;
        } else {
            std::lock_guard lock(m_lock);
            m_wake = true;
        }
        m_wakeCv.notify_one();
    } catch (...) {
        // the log never fails its caller
    }
}

QStringList TLogFile::Logs() const
{
    std::lock_guard lock(m_lock);
    return m_queue;
}

QString TLogFile::LogDir() const
{
    std::lock_guard lock(m_fileLock);
    return m_dir;
}

QString TLogFile::fileName() const
{
    std::lock_guard lock(m_fileLock);
    return m_fileName;
}

void TLogFile::writerLoop()
{
    for (;;) {
        {
            std::unique_lock lock(m_lock);
            m_wakeCv.wait(lock, [this] { return m_wake || m_stop; });
        }
        if (writePass())
            break;
    }
    {
        std::lock_guard lock(m_lock);
        m_writerDone = true;
    }
    m_doneCv.notify_all();
}

bool TLogFile::writePass()
{
    bool rolled = false;
    bool stop = false;
    try {
        // The queue is taken under the file lock, so a line is always either
        // in the file or still queued while the loader reads the file.
        std::lock_guard fileLock(m_fileLock);
        QStringList lines;
        {
            std::lock_guard lock(m_lock);
            m_wake = false;
            lines.swap(m_queue);
            stop = m_stop;
        }
        // A pass without lines (a wake by a line the levels do not admit)
        // touches no file: a log the user deleted stays deleted until the
        // next line is written.
        if (!m_fileName.isEmpty() && !lines.isEmpty()) { // no name: no log folder could be had
            rolled = rollOver();
            QFile f(m_fileName);
            if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
                QByteArray bytes;
                for (const QString& line : std::as_const(lines))
                    bytes += Cp1252::encode(line) + kLineEnd;
                f.write(bytes);
                f.flush();
            }
        }
    } catch (...) {
        // a failed pass loses its lines, never the program
    }
    if (rolled)
        toView([](TLogView& v) { v.newFile(); });
    if (m_dataLoaded)
        toView([](TLogView& v) { v.updateGui(); });
    return stop;
}

bool TLogFile::rollOver()
{
    const QFileInfo info(m_fileName);
    if (!info.exists() || info.size() <= m_fileSize)
        return false;
    // QFile::rename never replaces an existing file: a second roll-over on one day fails.
    return QFile::rename(m_fileName, m_dir + QLatin1Char('/') + rolledName(m_clock()));
}

void TLogFile::toView(std::function<void(TLogView&)> step)
{
    {
        std::lock_guard lock(m_lock);
        if (!m_view)
            return;
    }
    TThreadSynch::getInstance().SafeSync([this, step = std::move(step)] {
        TLogView* view;
        {
            std::lock_guard lock(m_lock);
            view = m_view;
        }
        // The window may have gone while the step waited for its turn.
        if (view)
            step(*view);
    });
}

void TLogFile::setView(TLogView* view)
{
    std::lock_guard lock(m_lock);
    m_view = view;
}

void TLogFile::clearView()
{
    setView(nullptr);
}

void TLogFile::startLoading()
{
    // A load still running (perhaps waiting for this thread) ends first.
    waitWhileServing(m_loader, m_loaderDone);
    m_loaderDone = false;
    m_loader = std::thread([this] {
        loadFile();
        {
            std::lock_guard lock(m_lock);
            m_loaderDone = true;
        }
        m_doneCv.notify_all();
    });
}

void TLogFile::loadFile()
{
    if (!m_dataLoaded) {
        std::optional<QStringList> lines;
        {
            std::lock_guard fileLock(m_fileLock);
            QFile f(m_fileName);
            if (f.exists() && f.open(QIODevice::ReadOnly)) {
                QString text = Cp1252::decode(f.readAll());
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                if (text.endsWith(QLatin1Char('\n')))
                    text.chop(1);
                lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
                // Lines queued but not yet written belong to the text too; the
                // window's pending lines are all in it now.
                std::lock_guard lock(m_lock);
                *lines += m_queue;
                if (m_view)
                    m_view->forgetNewLines();
            }
        }
        if (lines) {
            toView([lines = *lines](TLogView& v) { v.initLog(lines); });
            m_dataLoaded = true;
            // Lines that came while the text was handed over are shown now,
            // not only when the next one arrives.
            toView([](TLogView& v) { v.updateGui(); });
        }
    }
    toView([](TLogView& v) { v.scrollToEnd(); });
}

void TLogFile::deleteLogfile()
{
    std::lock_guard lock(m_fileLock);
    if (QFile::exists(m_fileName) && !QFile::remove(m_fileName))
        throw EInOutError(QStringLiteral("Cannot delete %1").arg(m_fileName).toStdString());
}
