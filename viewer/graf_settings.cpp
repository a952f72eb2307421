/*
 * Keeps a list of chart line looks in memory and moves it to and from an ini file with one section
 * per look. getInstance() prepares the file but does not read it: read_settings() has to fill the
 * list before save_settings(), because saving erases look sections that the list lacks. In
 * between, the add, update and erase methods change the list alone, finding a look by its name or
 * by serial number and channel. get_sn_and_ch_from_title() cuts such a pair out of a title.
 */
#include "graf_settings.h"

#include "core/ColorText.h"
#include "core/WorkingDirHandler.h"
#include "data/root_files.h"
#include "platform/atomic_file.h"
#include "platform/program_folder.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr const char* kTemplate = "/cfg/quarlo5_graphics.ini";

std::unique_ptr<T_graf_setting_manager>& grafSettingsHolder()
{
    static std::unique_ptr<T_graf_setting_manager> instance;
    return instance;
}

QString prepared_file()
{
    const QString path = TWorkingDirHandler::getInstance().folder(QStringLiteral("/QUARLO_5")) + QLatin1Char('/')
                         + root_files::graphicsSettings;
    // The template is copied only when there is no file yet, so stored looks are not overwritten.
    if (!QFileInfo::exists(path))
        platform::copyFileAtomic(platform::programFolder() + QLatin1String(kTemplate), path); // else it starts empty
    return path;
}

// Keys match without regard to case, and the first match wins if a key appears twice.
QString find_value(const std::vector<std::pair<QString, QString>>& values, const char* key, const QString& def)
{
    for (const auto& [k, v] : values)
        if (k.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
            return v;
    return def;
}

// The default covers a missing key as well as a text that is not a whole number, such as "2.5".
int to_int(const QString& text, int def)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : def;
}

QColor to_color(const QString& text)
{
    // A text that is no colour reads as the default black.
    return StringToColor(text).value_or(QColor(Qt::black));
}

QString bool_text(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

bool has_name_key(platform::IniFile& file, const QString& section)
{
    const auto values = file.readSectionValues(section);
    return std::any_of(values.begin(), values.end(),
                       [](const auto& kv) { return kv.first.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0; });
}

} // namespace

T_graf_setting_manager& T_graf_setting_manager::getInstance()
{
    auto& h = grafSettingsHolder();
    if (!h)
        h = std::make_unique<T_graf_setting_manager>(prepared_file());
    return *h;
}

void T_graf_setting_manager::resetInstance()
{
    grafSettingsHolder().reset();
}

T_graf_setting_manager::T_graf_setting_manager(QString fileName) : m_file(std::move(fileName)) {}

// Replaces the whole list, so unsaved changes are lost and pointers from get_setting_by_name()
// become invalid. A section without a name key becomes an entry with an empty _name, which
// save_settings() skips.
void T_graf_setting_manager::read_settings()
{
    m_sections = m_file.readSections();
    m_list.clear();
    for (const QString& section : m_sections) {
        const auto values = m_file.readSectionValues(section);
        T_graf_setting s;
        s._name = find_value(values, "name", {});
        s._channel = find_value(values, "Channel", {});
        s._SN = find_value(values, "SN", {});
        // A missing typ counts as true, a missing visible as false; numbers other than 0 count as
        // true for both.
        s._typ = to_int(find_value(values, "typ", {}), 1) != 0;
        s._line_color = to_color(find_value(values, "line_color", QStringLiteral("clBlack")));
        s._line_width = to_int(find_value(values, "line_width", {}), 1);
        s._line_type = to_int(find_value(values, "line_type", {}), 0);
        s._symbol_type = to_int(find_value(values, "symbol_type", {}), 0);
        s._visible = to_int(find_value(values, "visible", {}), 0) != 0;
        s._size = to_int(find_value(values, "size", {}), 1);
        s._fore_ground = to_color(find_value(values, "fore_gnd_color", QStringLiteral("clBlack")));
        s._back_ground = to_color(find_value(values, "back_gnd_color", QStringLiteral("clBlack")));
        m_list.push_back(std::move(s));
    }
}

// Writes the looks first, then erases sections no look uses. A look read from section A and
// renamed to B is written to B, and A goes if no look is called A.
void T_graf_setting_manager::save_settings()
{
    const QStringList before = m_file.readSections();
    for (const T_graf_setting& s : m_list) {
        // A section without a name would be no look's; the file gets none.
        if (s._name.isEmpty())
            continue;
        const QString& sec = s._name;
        m_file.writeString(sec, QStringLiteral("name"), s._name);
        m_file.writeString(sec, QStringLiteral("Channel"), s._channel);
        m_file.writeString(sec, QStringLiteral("SN"), s._SN);
        m_file.writeString(sec, QStringLiteral("typ"), bool_text(s._typ));
        m_file.writeString(sec, QStringLiteral("line_color"), ColorToString(s._line_color));
        m_file.writeInteger(sec, QStringLiteral("line_width"), s._line_width);
        m_file.writeInteger(sec, QStringLiteral("line_type"), s._line_type);
        m_file.writeInteger(sec, QStringLiteral("symbol_type"), s._symbol_type);
        m_file.writeString(sec, QStringLiteral("visible"), bool_text(s._visible));
        m_file.writeInteger(sec, QStringLiteral("size"), s._size);
        m_file.writeString(sec, QStringLiteral("fore_gnd_color"), ColorToString(s._fore_ground));
        m_file.writeString(sec, QStringLiteral("back_gnd_color"), ColorToString(s._back_ground));
    }
    for (const QString& section : before) {
        // Only looks are ours to remove; a section without a name key is the user's.
        if (!has_name_key(m_file, section))
            continue;
        const bool kept = std::any_of(m_list.begin(), m_list.end(), [&](const T_graf_setting& s) {
            // Ignores case, unlike get_setting_by_name(), so a section that differs from a look's
            // name only in case is kept.
            return s._name.compare(section, Qt::CaseInsensitive) == 0;
        });
        if (!kept)
            m_file.eraseSection(section);
    }
    m_sections = m_file.readSections();
}

void T_graf_setting_manager::add_setting(const T_graf_setting& a_setting)
{
    if (!get_setting_by_name(a_setting._name))
        m_list.push_back(a_setting);
}

// A known pair gets the new look but keeps its stored name. A new pair is appended without
// checking its name.
void T_graf_setting_manager::add_setting_by_sn_and_channel(const T_graf_setting& a_setting)
{
    if (get_setting_by_sn_and_channel(a_setting._SN, a_setting._channel))
        update_setting_by_sn_and_channel(a_setting._channel, a_setting._SN, a_setting);
    else
        m_list.push_back(a_setting);
}

// Overwrites all fields, so channel and serial number change too. A name not in the list is
// ignored.
void T_graf_setting_manager::update_setting(const T_graf_setting& a_setting)
{
    if (T_graf_setting* s = get_setting_by_name(a_setting._name))
        *s = a_setting;
}

// Leaves out _name, _channel, _SN and _typ. A new look field has to be added here as well, or the
// partial updates would drop it.
void T_graf_setting_manager::copy_look(T_graf_setting& to, const T_graf_setting& from)
{
    to._line_color = from._line_color;
    to._line_width = from._line_width;
    to._line_type = from._line_type;
    to._symbol_type = from._symbol_type;
    to._visible = from._visible;
    to._size = from._size;
    to._fore_ground = from._fore_ground;
    to._back_ground = from._back_ground;
}

void T_graf_setting_manager::update_setting_by_name(const QString& namen, const T_graf_setting& a_setting)
{
    if (T_graf_setting* s = get_setting_by_name(namen))
        copy_look(*s, a_setting);
}

// Takes the channel before the serial number, the reverse of get_setting_by_sn_and_channel(). Both
// are QStrings, so the compiler does not notice a swap. Unlike update_setting_by_name() it also
// copies _typ.
void T_graf_setting_manager::update_setting_by_sn_and_channel(const QString& ch, const QString& sn,
                                                              const T_graf_setting& a_setting)
{
    for (T_graf_setting& s : m_list)
        if (s._channel == ch && s._SN == sn) {
            s._typ = a_setting._typ;
            copy_look(s, a_setting);
            return;
        }
}

// The match is case-sensitive. The pointer leads into m_list and holds only until the list is read
// again, extended or shortened.
T_graf_setting* T_graf_setting_manager::get_setting_by_name(const QString& a_name)
{
    for (T_graf_setting& s : m_list)
        if (s._name == a_name)
            return &s;
    return nullptr;
}

const T_graf_setting* T_graf_setting_manager::get_setting_by_sn_and_channel(const QString& sn,
                                                                           const QString& ch) const
{
    for (const T_graf_setting& s : m_list)
        if (s._channel == ch && s._SN == sn)
            return &s;
    return nullptr;
}

void T_graf_setting_manager::erase_setting_by_name(const QString& a_name)
{
    const auto it = std::find_if(m_list.begin(), m_list.end(), [&](const auto& s) { return s._name == a_name; });
    if (it != m_list.end())
        m_list.erase(it);
}

// For "T1 SN-12 34_5" the text before the first blank gives CH "T1"; the text between the first
// dash and the next underscore, "12 34", loses its blank and gives SN "1234". Without a blank CH
// stays empty, without an underscore SN does.
T_SN_CH T_graf_setting_manager::get_sn_and_ch_from_title(const QString& title)
{
    T_SN_CH r;
    const int blank = title.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        r.CH = title.left(blank);
    QString rest = title;
    const int dash = rest.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        rest = rest.mid(dash + 1);
    const int underscore = rest.indexOf(QLatin1Char('_'));
    if (underscore >= 0)
        r.SN = rest.left(underscore).remove(QLatin1Char(' '));
    return r;
}
