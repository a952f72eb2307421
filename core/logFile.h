#pragma once
// The application log. Any thread hands it events; a writer thread appends
// them to "log.txt". (Placeholder until the writer lands: events are dropped.)

#include <QString>

enum TCategory { catDB, catTranslator, catCore, catCommunication, catViewer, catConverter, catNone };
enum TMode { lNormal = 0, lError = 1, lDebug = 2 };

class TLogFile {
public:
    static TLogFile& getInstance();
    // Records one event from any thread; never throws.
    void addEvent(TCategory category, TMode mode, const QString& str) noexcept;
};
