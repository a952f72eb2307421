/*
 * Turns a logger configuration into the XML lines of a configuration file and back. Writing builds
 * the whole document as a list of lines and hands it to the shared T_LOGGER_FILE instance to save;
 * reading loads the file through that same instance, parses its XML header and applies the
 * transmitter elements to a working copy. Both directions, and the completeness check, start by
 * clearing the shared instance, so its former content cannot be relied on afterwards. Reading does
 * not run the completeness check: a caller that must not mix file settings with existing ones has
 * to call it as well.
 */
#include "device_configuration.h"

#include "logger_file.h"
#include "logger_float.h"
#include "wl_pictures.h"
#include "wz5_xml.h"

#include "core/FormatSettings.h"
#include "core/codepage1252.h"
#include "core/YUtils.h"

#include <QDomDocument>

#include <cmath>
#include <optional>

namespace wz5 {

using namespace xml;

namespace {
// Each line escaped on its own, so the separators stay character references.
QString config_comment(const T_Device_Configuration& cfg)
{
    // A GSMTyp of 0 or more takes the place of the comment: the text is then one line, the prefix
    // followed by the number, and cfg.Comment is not written.
    QStringList lines = cfg.GSMTyp >= 0 ? QStringList{QLatin1String(kGsmComment) + QString::number(cfg.GSMTyp)}
                                        : comment_lines(cfg.Comment);
    // The device's erased text memory reads as 0xFF.
    if (!lines.isEmpty() && lines.last().endsWith(QChar(0x00FF)))
        lines.last().chop(1);
    for (QString& l : lines)
        l = escaped(l);
    return lines.join(QLatin1String(kCommentLineBreak));
}

// The segments are written in vector order. An empty LoggingTable still gives the enclosing
// element with its UseTable flag, so the flag survives without segments.
QStringList logging_table_lines(const T_Device_Configuration& cfg)
{
    QStringList out;
    out << QString(kLoggingTableIndent, QLatin1Char(' ')) + QStringLiteral("<LoggingTable>");
    out << element(kUseTableIndent, QStringLiteral("UseTable"), YBoolean::ToStr(cfg.write_logging_table));
    const QString itemIndent(kLoggingItemIndent, QLatin1Char(' '));
    for (const T_Device_Configuration::LoggingItem& item : cfg.LoggingTable) {
        out << itemIndent + QStringLiteral("<LoggingItem>");
        out << element(kLoggingFieldIndent, QStringLiteral("Count"), QString::number(item.count));
        out << element(kLoggingFieldIndent, QStringLiteral("Intervall"), QString::number(item.intervall));
        out << itemIndent + QStringLiteral("</LoggingItem>");
    }
    out << QString(kLoggingTableIndent, QLatin1Char(' ')) + QStringLiteral("</LoggingTable>");
    return out;
}

// Applies one transmitter element on top of what c already holds. A missing DeviceIdentity, for
// instance, leaves the earlier Identity standing, so c has to be initialised before the call.
void read_config_transmitter(const QDomElement& t, T_Device_Configuration& c, double configured_density)
{
    read_identity(t, c);
    if (const auto id = text_of(t, "DeviceIdentity"))
        c.Identity = *id;
    read_int(t, "BatteryCapacity", c.BatteryCapacity);
    read_int(t, "FirstPhysicalPage", c.first_physical_Page);
    read_int(t, "LastPhysicalPage", c.last_physical_Page);
    read_int(t, "TextPhysicalPage", c.text_physical_Page);
    read_channels_and_ranges(t, c);
    // Files of this form never carry a conductivity range.
    c.conductivity_meas_range = 0;
    // One field serves first as the sensor flag and then as the range. With ConductivitySensor 1
    // and ConductivityRange 3 it goes from 0 to 1 to 3; with sensor 0 it stays 0, and the two
    // limits keep their earlier values.
    read_int(t, "ConductivitySensor", c.conductivity_meas_range);
    if (c.conductivity_meas_range == 1) {
        if (const auto v = float_of(t, "ConductivityMin"))
            c.ConductivityMin = static_cast<float>(*v);
        if (const auto v = float_of(t, "ConductivityMax"))
            c.ConductivityMax = static_cast<float>(*v);
        read_int(t, "ConductivityRange", c.conductivity_meas_range);
    }
    read_int(t, "StartTDateTime", c.RecordStartTime);
    read_record_and_water_level(t, c, configured_density);
    // The pages show these as positions of their lists; no other number has a meaning there.
    require_choice("Conversion", c.conversion_index, 0, kConversions - 1);
    // The lower bound is -1 here, one below the first list position, while the conversion has to
    // be 0 or more.
    require_choice("FormFactor", c.Overstort_Form, -1, kFormFactorClasses - 1);
}

// The elements a configuration cannot do without: a file lacking any of them
// would mix its settings with whatever the connected logger holds.
void require_configuration_elements(const QDomElement& t, const QString& fileName)
{
    QStringList names{QStringLiteral("DeviceClass"), QStringLiteral("DeviceGroup"), QStringLiteral("CircularMemory"),
                      QStringLiteral("ActiveChannels")};
    for (int n = 0; n < kUserValueCount; ++n)
        names << QStringLiteral("User_Value_") + QString::number(n);
    names << QStringLiteral("StartTDateTime") << QStringLiteral("FixedRecordIntervall") << QStringLiteral("RecordModus")
          << QStringLiteral("RecordModCounter") << QStringLiteral("RecordFastModCounter")
          << QStringLiteral("RecordSaveCounter") << QStringLiteral("RecordModChannel") << QStringLiteral("RecordVal1")
          << QStringLiteral("RecordVal2");
    // The missing names are gathered before throwing, so one message lists them all. Only presence
    // counts at this point: an element that is there but empty is not reported as missing.
    QStringList missing;
    for (const QString& name : names)
        if (t.firstChildElement(name).isNull())
            missing << name;
    if (!missing.isEmpty())
        throw EWZ5Error(QStringLiteral("The configuration file %1 lacks the elements %2")
                            .arg(fileName, missing.join(QStringLiteral(", ")))
                            .toStdString());
    // A value the logger keeps as a float that is no number, or none it can keep, would be
    // written as infinity or zero, or silently replaced by the connected logger's.
    QStringList floats;
    for (int n = 0; n < kUserValueCount; ++n)
        floats << QStringLiteral("User_Value_") + QString::number(n);
    floats << QStringLiteral("RecordVal1") << QStringLiteral("RecordVal2");
    // These elements are known to exist by now. Unlike the missing names, the first bad value ends
    // the check.
    for (const QString& name : floats) {
        const QString text = t.firstChildElement(name).text().trimmed();
        // The value is tested while it is still a double; narrowed to float beforehand, it could
        // already have turned into infinity or zero.
        const std::optional<double> v = FileNumber(text);
        if (!v || !logger_float::fits(*v))
            throw EWZ5Error(
                QStringLiteral("The configuration file %1 holds \"%2\" in the element %3, which is no number %4")
                    .arg(fileName, text, name, logger_float::range_text())
                    .toStdString());
    }
}

void read_logging_table(const QDomElement& last, T_Device_Configuration& c)
{
    // Support follows from the logger's class and group, which the caller has checked, not from
    // the file. Without a LoggingTable element the flag is still set and the segments end up
    // empty, while write_logging_table keeps its earlier value.
    c.table_logging_supported = true;
    c.LoggingTable.clear();
    const QDomElement table = child(last, "LoggingTable");
    if (table.isNull())
        return;
    if (const auto use = flag_of(table, "UseTable"))
        c.write_logging_table = *use;
    // Found by name: a script or an XML tool may put "UseTable" after the segments.
    for (QDomElement e = table.firstChildElement(QStringLiteral("LoggingItem")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("LoggingItem"))) {
        // A fresh item for each element, so a segment lacking Count or Intervall cannot take over
        // the number of the one before it.
        T_Device_Configuration::LoggingItem item;
        read_int(e, "Count", item.count);
        read_int(e, "Intervall", item.intervall);
        c.LoggingTable.push_back(item);
    }
}
} // namespace

QStringList config_document(const T_Device_Configuration& c, const T_Short_Names& names)
{
    // Built before anything is written because the number of active channels goes into the
    // transmitter type of the opening lines; the same list is written out near the end.
    const std::vector<T_channel_spec> channels = build_channel_list(c.ActiveChannels, c.SN, names);
    QStringList out = opening_lines(transmitter_type(c.Class, static_cast<int>(channels.size())));
    out << identity_lines(c);
    out << el("DeviceIdentity", escaped(c.Identity)) << el("BatteryCapacity", c.BatteryCapacity)
        << el("FirstPhysicalPage", c.first_physical_Page) << el("LastPhysicalPage", c.last_physical_Page)
        << el("TextPhysicalPage", c.text_physical_Page) << el("Comment", config_comment(c))
        << el("CircularMemory", flag(c.Ringbuffer)) << el("AvailableChannels", c.AvailableChannels)
        << el("AvailableCh_Text", escaped(channel_text(c.AvailableChannels, names)))
        << el("ActiveChannels", c.ActiveChannels)
        << el("ActiveCh_Text", escaped(channel_text(c.ActiveChannels, names)));
    // Takes the available channels, not the active ones, so the ranges of a channel that is
    // switched off are covered too.
    out << range_lines(c.AvailableChannels, ranges_of(c));
    out << user_value_lines(c);
    out << el("StartTDateTime", c.RecordStartTime);
    out << record_lines(c);
    // Without table support the element is left out altogether, not written empty.
    if (c.table_logging_supported)
        out << logging_table_lines(c);
    out << channel_list_lines(channels);
    out << closing_lines();
    return out;
}

void write_config_file(const QString& fileName, const T_Device_Configuration& cfg, const T_Short_Names& names)
{
    T_LOGGER_FILE& file = T_LOGGER_FILE::getInstance();
    // Has to come before f_header is filled, since the instance is shared and may still hold
    // another file.
    file.clear_all();
    file.f_header = config_document(cfg, names);
    file.save_config(fileName);
}

namespace {
void read_config(const QString& fileName, T_Device_Configuration& cfg, double configured_density)
{
    T_LOGGER_FILE& file = T_LOGGER_FILE::getInstance();
    file.clear_all();
    file.read_configuration(fileName);
    QDomDocument doc;
    const QDomElement transmitters = parse_transmitters(file.XML_header(), doc, fileName);
    // A file that fails half-way leaves the caller's configuration as it was.
    T_Device_Configuration work = cfg;
    QDomElement last;
    // Several transmitters are applied in document order to the same working copy, so where two
    // set the same field the later one wins.
    for (QDomElement t = transmitters.firstChildElement(); !t.isNull(); t = t.nextSiblingElement()) {
        // A comment the logger cannot hold is refused by name, never taken with "?" in its place.
        if (const auto refusal = logger_text_refusal(text_of(t, "Comment").value_or(QString()), QStringLiteral("comment")))
            throw EWZ5Error(QStringLiteral("%1: %2").arg(fileName, *refusal).toStdString());
        read_config_transmitter(t, work, configured_density);
        // Kept for the logging table, which is read only after the loop, once class and group are
        // settled.
        last = t;
    }
    // Tests the values just read, not those the caller passed in. Class 5 with group 6 or 8 gets
    // its table read; class 5 with group 7 skips this step.
    if (work.Class == 5 && (work.Group == 6 || work.Group == 8))
        read_logging_table(last, work);
    cfg = std::move(work);
}

void require_complete_config(const QString& fileName)
{
    T_LOGGER_FILE& file = T_LOGGER_FILE::getInstance();
    file.clear_all();
    file.read_configuration(fileName);
    QDomDocument doc;
    const QDomElement transmitters = parse_transmitters(file.XML_header(), doc, fileName);
    // Without this test an empty transmitter list would skip the loop below and pass as complete.
    if (transmitters.firstChildElement().isNull())
        throw EWZ5Error(QStringLiteral("The configuration file %1 holds no logger").arg(fileName).toStdString());
    for (QDomElement t = transmitters.firstChildElement(); !t.isNull(); t = t.nextSiblingElement())
        require_configuration_elements(t, fileName);
}

} // namespace

// cfg is both input and output: settings the file does not carry can remain from before the call.
void read_config_file(const QString& fileName, T_Device_Configuration& cfg, double configured_density)
{
    in_file(fileName, [&] { read_config(fileName, cfg, configured_density); });
}

// Hands no settings back and changes no configuration; a following read_config_file loads the file
// anew.
void require_complete_config_file(const QString& fileName)
{
    in_file(fileName, [&] { require_complete_config(fileName); });
}

} // namespace wz5
