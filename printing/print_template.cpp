#include "print_template.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

const QString kRoot = QStringLiteral("print_template");

// Character data with the standard escapes; line feeds as character
// references so they survive any whitespace handling of a reader. Control
// characters XML cannot carry are dropped.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '\n': out += QStringLiteral("&#10;"); break;
        case '\r': break;
        case '\t': out += c; break;
        default:
            if (c.unicode() >= 0x20)
                out += c;
        }
    }
    return out;
}

QString fileNamePart(const QString& path)
{
    return QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
}

QString elementText(const T_print_element& e)
{
    if (e.is(print_kind::Text))
        return e._hidden_text;
    if (e.is(print_kind::Table))
        return e._hidden_text.isEmpty() ? e._text : e._hidden_text;
    return e._text;
}

} // namespace

QString template_xml(const T_print_layout& layout, const TemplateFolders& folders)
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?>\n");
    auto tag = [&x](const char* name, const QString& value, int indent) {
        x += QString(indent, QLatin1Char(' ')) + QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>') +
             escaped(value) + QStringLiteral("</") + QLatin1String(name) + QStringLiteral(">\n");
    };
    x += QStringLiteral("<print_template>\n");
    tag("page_width", QString::number(layout.page_width), 2);
    tag("page_height", QString::number(layout.page_height), 2);
    tag("paperorientation", layout.orientation, 2);
    x += QStringLiteral("  <print_elements>\n");
    for (const auto& ep : layout.elements) {
        const T_print_element& e = *ep;
        x += QStringLiteral("    <print_element>\n");
        tag("print_element_type", e._type, 6);
        tag("print_element_name", e._name, 6);
        tag("print_element_x", QString::number(e._x), 6);
        tag("print_element_y", QString::number(e._y), 6);
        tag("print_element_w", QString::number(e._w), 6);
        tag("print_element_h", QString::number(e._h), 6);
        if (e.is(print_kind::Graph))
            tag("print_element_path", folders.exportDir + QLatin1Char('/') + fileNamePart(e._path), 6);
        else if (e.is(print_kind::Image))
            tag("print_element_path", folders.graphicsDir + QLatin1Char('/') + fileNamePart(e._path), 6);
        tag("print_element_border", e._border ? QStringLiteral("1") : QStringLiteral("0"), 6);
        tag("print_element_font", e._font_name, 6);
        tag("print_element_fontsize", QString::number(e._fontsize), 6);
        tag("print_element_fontcolor", ColorToText(e._font_color), 6);
        tag("print_element_backcolor", ColorToText(e._back_color), 6);
        tag("print_element_fontstyle", e._fontstyle, 6);
        tag("print_element_row", QString::number(e._row_cnt), 6);
        tag("print_element_col", QString::number(e._col_cnt), 6);
        tag("print_element_header", ColorToText(e._header_color), 6);
        tag("print_element_colwidths", e._col_widths.join(QLatin1Char('\t')), 6);
        tag("print_element_text", elementText(e), 6);
        x += QStringLiteral("    </print_element>\n");
    }
    x += QStringLiteral("  </print_elements>\n</print_template>\n");
    return x;
}

QByteArray template_bytes(const T_print_layout& layout, const TemplateFolders& folders)
{
    const QString xml = template_xml(layout, folders);
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : xml) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

namespace {

struct ChildReader {
    QDomElement parent;
    QString missing; // first required child that was missing

    std::optional<QString> text(const char* name) const
    {
        const QDomElement c = parent.firstChildElement(QLatin1String(name));
        if (c.isNull())
            return std::nullopt;
        return c.text();
    }
    QString required(const char* name)
    {
        auto t = text(name);
        if (!t && missing.isEmpty())
            missing = QLatin1String(name);
        return t.value_or(QString());
    }
};

std::optional<int> toInt(const QString& s)
{
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

TemplateReadResult read_template(const QString& path, const QString& exportDir, PrintElements& into)
{
    TemplateReadResult r;
    QFile f(path);
    if (!f.exists())
        return r;
    r.found = true;
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("cannot open %1").arg(path);
        return r;
    }
    QDomDocument doc;
    QString message;
    int line = 0;
    if (!doc.setContent(f.readAll(), &message, &line)) {
        r.error = QStringLiteral("%1 is no print template: %2 (line %3)").arg(path, message).arg(line);
        return r;
    }
    const QDomElement root = doc.documentElement();
    ChildReader top{root, {}};
    if (auto w = top.text("page_width"))
        r.page_width = toInt(*w);
    if (auto h = top.text("page_height"))
        r.page_height = toInt(*h);
    r.orientation = top.text("paperorientation");
    const QDomElement list = root.firstChildElement(QStringLiteral("print_elements"));
    if (list.isNull()) {
        r.error = QStringLiteral("%1 holds no print_elements").arg(path);
        return r;
    }
    for (QDomElement pe = list.firstChildElement(QStringLiteral("print_element")); !pe.isNull();
         pe = pe.nextSiblingElement(QStringLiteral("print_element"))) {
        ChildReader c{pe, {}};
        auto e = std::make_unique<T_print_element>();
        e->_type = c.required("print_element_type");
        if (e->is(print_kind::Text))
            ++r.txt_cnt;
        else if (e->is(print_kind::Image))
            ++r.img_cnt;
        else if (e->is(print_kind::Graph))
            ++r.graph_cnt;
        else if (e->is(print_kind::Table))
            ++r.table_cnt;
        e->_name = c.required("print_element_name");
        const QString coords[4] = {c.required("print_element_x"), c.required("print_element_y"),
                                   c.required("print_element_w"), c.required("print_element_h")};
        std::int32_t* targets[4] = {&e->_x, &e->_y, &e->_w, &e->_h};
        for (int i = 0; i < 4 && c.missing.isEmpty(); ++i) {
            auto v = toInt(coords[i]);
            if (!v) {
                r.error = QStringLiteral("%1: %2 has no whole number as coordinate").arg(path, e->_name);
                return r;
            }
            *targets[i] = *v;
        }
        const auto storedPath = e->is(print_kind::Graph) ? std::optional<QString>(c.required("print_element_path"))
                                                         : c.text("print_element_path");
        if (e->is(print_kind::Graph))
            e->_path = exportDir + QLatin1Char('/') + fileNamePart(*storedPath);
        else
            e->_path = storedPath.value_or(QString());
        QString text = c.required("print_element_text");
        if (!text.isEmpty()) {
            text.remove(QLatin1Char('\r'));
            QStringList lines = text.split(QLatin1Char('\n'));
            if (text.endsWith(QLatin1Char('\n')))
                lines.removeLast(); // a final line feed ends the last line, it starts none
            text.clear();
            for (const auto& l : lines)
                text += l + QStringLiteral("\r\n");
        }
        if (e->is(print_kind::Table) && !text.contains(QStringLiteral("%template_user_meas=")))
            e->_text = text;
        else
            e->_hidden_text = text;
        if (!c.missing.isEmpty()) {
            r.error = QStringLiteral("%1: a print element lacks %2").arg(path, c.missing);
            return r;
        }
        const auto border = c.text("print_element_border");
        e->_border = !border || *border == QStringLiteral("1");
        e->_font_name = c.text("print_element_font").value_or(QStringLiteral("Arial"));
        auto intOr = [&](const char* name, int def) {
            const auto t = c.text(name);
            return t ? toInt(*t).value_or(def) : def;
        };
        auto colorOr = [&](const char* name, TColor def) {
            const auto t = c.text(name);
            bool ok = false;
            const TColor v = t ? ColorFromText(*t, &ok) : def;
            return ok ? v : def;
        };
        e->_fontsize = intOr("print_element_fontsize", 8);
        e->_font_color = colorOr("print_element_fontcolor", kBlack);
        e->_back_color = colorOr("print_element_backcolor", kWhite);
        e->_fontstyle = c.text("print_element_fontstyle").value_or(QStringLiteral("0000"));
        e->_row_cnt = intOr("print_element_row", 1);
        e->_col_cnt = intOr("print_element_col", 1);
        e->_header_color = colorOr("print_element_header", kWhite);
        const auto widths = c.text("print_element_colwidths");
        e->_col_widths = widths ? widths->split(QLatin1Char('\t')) : QStringList();
        if (e->is(print_kind::Graph) && e->_name.startsWith(QStringLiteral("Graph_")))
            r.highest_graph = std::max(r.highest_graph, e->_name.mid(6).toInt());
        into.push_back(std::move(e));
    }
    return r;
}
