#include "xml_kind.h"

#include "core/codepage1252.h"
#include "platform/user_file.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cerrno>
#include <unistd.h>

namespace {

// The root's start tag lies near the top: what follows it is never read.
constexpr qsizetype kHeadBytes = 64 * 1024;

QByteArray head_of(const QString& path)
{
    const int fd = platform::openPlainFile(path, nullptr);
    if (fd < 0)
        return {};
    QByteArray bytes(kHeadBytes, Qt::Uninitialized);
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
    ::close(fd);
    return bytes;
}

} // namespace

T_Xml_Kind xml_kind(const QString& path)
{
    // Decoded as the readers decode it: a file an editor turned into UTF-8 keeps the
    // "utf-16" of our declaration, which the stream reader would believe.
    const std::optional<QString> text = xml_document_text(head_of(path), nullptr);
    if (!text)
        return T_Xml_Kind::Other;
    QXmlStreamReader reader(*text);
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

std::optional<QString> xml_document_text(const QByteArray& bytes, QString* why)
{
    std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes, u'<');
    QString name = QStringLiteral("UTF-8");
    QStringDecoder decode;
    if (!encoding) {
        static const QRegularExpression declared(
            QStringLiteral("^\\s*<\\?xml[^>]*\\bencoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
        const QRegularExpressionMatch m = declared.match(QString::fromLatin1(bytes.left(256)));
        if (m.hasMatch()) {
            name = m.captured(1);
            if (name.compare(QLatin1String("windows-1252"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("cp1252"), Qt::CaseInsensitive) == 0)
                return Cp1252::decode(bytes);
            encoding = QStringConverter::encodingForName(name.toLatin1().constData());
            // Any other encoding the system knows by name: the "us-ascii" of a script's XML
            // library, the ISO-8859-15 of an editor.
            if (!encoding) {
                decode = QStringDecoder(name.toLatin1().constData());
                if (decode.isValid() && QByteArray(decode.name()).startsWith("UTF-"))
                    encoding = QStringConverter::Utf8; // a name of UTF-16 or UTF-32 such as "UCS-2"
            }
            // The declaration read in single bytes: a UTF-16 or UTF-32 text would have shown
            // its mark or its zero bytes, so the file was turned into UTF-8 and kept the line.
            if (encoding && *encoding != QStringConverter::Latin1 && *encoding != QStringConverter::System) {
                encoding = QStringConverter::Utf8;
                name = QStringLiteral("UTF-8");
            }
            if ((!encoding && !decode.isValid()) || encoding == QStringConverter::System) {
                if (why)
                    *why = QStringLiteral("its declared encoding \"%1\" is none this program reads").arg(name);
                return std::nullopt;
            }
        }
    } else {
        name = QString::fromLatin1(QStringConverter::nameForEncoding(*encoding));
    }
    if (encoding || !decode.isValid())
        decode = QStringDecoder(encoding.value_or(QStringConverter::Utf8));
    QString text = decode(bytes);
    if (decode.hasError()) {
        if (why)
            *why = QStringLiteral("it is no %1 text").arg(name);
        return std::nullopt;
    }
    return text;
}
