#pragma once
// The application log "log.txt". Any thread hands it events; they are
// formatted at once and queued, and a writer thread appends them to the file
// (Windows-1252, CR LF), moving the file aside when it grows too large.

#include "YUtils.h"

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

enum TCategory : int { catDB, catTranslator, catCore, catCommunication, catViewer, catConverter, catNone };
enum TMode : int { lNormal = 0, lError = 1, lDebug = 2 };

// What the log window does for the log. All but addLog run in the main thread.
class TLogView {
public:
    virtual ~TLogView() = default;
    // Any thread, inside the log's lock: one new line, subject to the window's filter.
    virtual void addLog(const QString& str, bool useFilter) = 0;
    // Any thread, inside the log's lock: every line handed so far is part of
    // the text now being loaded, so the pending ones are dropped.
    virtual void forgetNewLines() {}
    virtual void initLog(const QStringList& lines) = 0;
    virtual void newFile() = 0;
    virtual void updateGui() = 0;
    virtual void scrollToEnd() = 0;
};

// The settings the log takes when it is made.
struct TLogSettings {
    QString dir; // log folder, without a trailing "/"; empty: no log file
    std::array<TMode, catNone> modes{lError, lError, lError, lError, lError, lError};
    std::int32_t fileSize = 5000000; // roll-over size in bytes
};

// Where the log's settings live (the configuration store, or a test's own).
class TLogSettingsSource {
public:
    virtual ~TLogSettingsSource() = default;
    virtual TLogSettings load() = 0;
    virtual void storeMode(TCategory category, TMode mode) = 0;
};

class TLogFile {
public:
    static TLogFile& getInstance();
    // Ends the writer after it has written every queued line; the next
    // getInstance makes a new log. Called at program end and by tests.
    static void destroyInstance();
    // The settings source for logs made from now on; nullptr restores the
    // configuration store (section "logFile", folder "QUARLO_5/logs").
    static void setSettingsSource(std::shared_ptr<TLogSettingsSource> source);
    // The clock of time stamps and roll-over dates (tests fix it); nullptr: local time.
    static void setClock(std::function<TDateTime()> clock);

    // Records one event from any thread; never throws, never waits for the file.
    void addEvent(TCategory category, TMode mode, const QString& str) noexcept;

    // The log window: registered by the window, cleared before it goes away.
    void setView(TLogView* view);
    void clearView();
    // Loads "log.txt" into the window on a thread of its own (when not yet loaded).
    void startLoading();
    bool data_geladen() const { return m_dataLoaded; }
    void set_data_geladen(bool loaded) { m_dataLoaded = loaded; }

    // Deletes "log.txt" under the log's lock; throws EInOutError when it stays.
    void deleteLogfile();

    TMode mode(TCategory category) const;
    void setMode(TCategory category, TMode mode); // stored at once
    static QString modeStr(TMode mode);           // "Normal", "Error", "Debug"
    QString LogDir() const;
    QString fileName() const; // full path of "log.txt"
    // Whether a file of the log folder is the log's own by its name: "log.txt"
    // or a copy moved aside, "log_" with a date "yyyy_mm_dd" and ".txt".
    static bool isLogFileName(const QString& name);
    QStringList Logs() const;

    // The texts of a log line.
    static QString categoryText(TCategory category);
    static QString modeText(TMode mode);

    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;
    ~TLogFile();

private:
    explicit TLogFile(std::shared_ptr<TLogSettingsSource> source, std::function<TDateTime()> clock);
    void applySettings();
    bool admitted(TCategory category, TMode mode) const;
    void writerLoop();
    bool writePass();
    bool rollOver();
    void toView(std::function<void(TLogView&)> step);
    void loadFile();
    void waitWhileServing(std::thread& thread, std::atomic<bool>& done);

    std::shared_ptr<TLogSettingsSource> m_source;
    std::function<TDateTime()> m_clock;
    mutable std::mutex m_fileLock; // the file, its name and folder
    QString m_dir;
    QString m_fileName;
    std::array<std::atomic<int>, catNone> m_modes{};
    std::atomic<std::int32_t> m_fileSize{5000000};
    std::atomic<bool> m_dataLoaded{false};

    mutable std::mutex m_lock; // the queue and the view pointer; never held during file I/O
    std::condition_variable m_wakeCv;
    std::condition_variable m_doneCv;
    bool m_wake = false;
    bool m_stop = false;
    QStringList m_queue;
    TLogView* m_view = nullptr;

    std::atomic<bool> m_writerDone{false};
    std::thread m_writer;
    std::atomic<bool> m_loaderDone{true};
    std::thread m_loader;
};
