#pragma once
// Opens files, folders and web pages with the desktop's default program.
// No command line is ever built from a path.

#include <QList>
#include <QString>
#include <QUrl>
#include <memory>

namespace platform {

class Opener {
public:
    virtual ~Opener() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    bool openFile(const QString& path) { return openUrl(QUrl::fromLocalFile(path)); }
};

// The desktop's opener, told to open `url` by the program `program`: true once
// it has ended without error, or still runs after `wait_ms` (a program shows
// the file); false when it cannot start or ends with an error, so that the
// user is told nothing could show it.
bool run_opener(const QString& program, const QUrl& url, int wait_ms = 5000);

Opener& opener();
// Installs an opener for tests; nullptr restores the desktop opener.
void setOpener(std::shared_ptr<Opener> o);

// Records what it was asked to open; for tests.
class RecordingOpener : public Opener {
public:
    bool openUrl(const QUrl& url) override
    {
        opened.push_back(url);
        return result;
    }
    QList<QUrl> opened;
    bool result = true;
};

} // namespace platform
