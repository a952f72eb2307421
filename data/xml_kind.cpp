#include "xml_kind.h"

#include <QByteArray>
#include <QFile>
#include <QXmlStreamReader>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The root's start tag lies near the top: what follows it is never read.
constexpr qsizetype kHeadBytes = 64 * 1024;

QByteArray head_of(const QString& path)
{
    // Opened without waiting, so a named pipe cannot hold the caller.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.resize(kHeadBytes);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, std::size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        bytes.truncate(done);
    }
    ::close(fd);
    return bytes;
}

} // namespace

T_Xml_Kind xml_kind(const QString& path)
{
    QXmlStreamReader reader(head_of(path));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView root = reader.name();
        if (root == QLatin1String(kConfigurationRoot))
            return T_Xml_Kind::Configuration;
        if (root == QLatin1String(kPrintTemplateRoot))
            return T_Xml_Kind::PrintTemplate;
        return T_Xml_Kind::Other;
    }
    return T_Xml_Kind::Other;
}
