#pragma once
// Lets file permissions bite in a test that runs as root: for the guard's
// life the whole process is the unprivileged user "nobody", which owns the
// test's home folder (a temporary one, given by the test runner) so the
// test's own files stay its own. As any other user nothing changes.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <sys/types.h>
#include <unistd.h>

namespace testenv {

class AsAnotherUser {
public:
    AsAnotherUser()
    {
        if (::geteuid() != 0)
            return;
        // Only a home of the test's own is handed over, never a real one.
        const QString tmp = QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/');
        m_home = QDir::cleanPath(qEnvironmentVariable("HOME"));
        if (!m_home.startsWith(tmp) || !hand_over(kNobody)) {
            m_home.clear();
            return;
        }
        m_switched = ::setresgid(kNobody, kNobody, 0) == 0 && ::setresuid(kNobody, kNobody, 0) == 0;
    }
    ~AsAnotherUser()
    {
        if (m_switched) {
            [[maybe_unused]] const int u = ::setresuid(0, 0, 0);
            [[maybe_unused]] const int g = ::setresgid(0, 0, 0);
        }
        if (!m_home.isEmpty())
            hand_over(0);
    }
    AsAnotherUser(const AsAnotherUser&) = delete;
    AsAnotherUser& operator=(const AsAnotherUser&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    bool hand_over(uid_t owner) const
    {
        bool all = ::lchown(QFile::encodeName(m_home).constData(), owner, owner) == 0;
        for (QDirIterator it(m_home, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            all = ::lchown(QFile::encodeName(it.next()).constData(), owner, owner) == 0 && all;
        return all;
    }
    QString m_home;
    bool m_switched = false;
};

} // namespace testenv
