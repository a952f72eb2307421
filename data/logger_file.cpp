/*
 * Moves one logger or configuration file between the disk and the lists of the shared object. Each
 * operation opens a T_YWEZFile of its own and works through it in a fixed order, header before
 * samples, and both savers call ok_now() only after their last write.
 */
#include "logger_file.h"

#include "xml_entities.h"

T_LOGGER_FILE& T_LOGGER_FILE::getInstance()
{
    static T_LOGGER_FILE instance;
    return instance;
}

void T_LOGGER_FILE::read_file(const QString& fname)
{
    T_YWEZFile file = T_YWEZFile::CreateLoad(fname);
    QStringList header;
    // A file without a start mark where the scan looks for one is no recording: it is not read whole.
    file.ready_header();
    // Read into a local list first: if this throws, f_header still holds its former lines.
    file.Read_XML_header(header);
    f_header = std::move(header);
    file.Read_Measurements(f_meas);
    f_damage = file.damage();
}

void T_LOGGER_FILE::save_file(const QString& fname)
{
    T_YWEZFile file = T_YWEZFile::CreateSave(fname);
    file.Write_XML_header(f_header);
    file.Write_Measurements(f_meas);
    file.ok_now();
}

void T_LOGGER_FILE::save_config(const QString& fname)
{
    T_YWEZFile file = T_YWEZFile::CreateSave(fname);
    file.Write_XML_config(f_header);
    file.ok_now();
}

void T_LOGGER_FILE::read_configuration(const QString& fname)
{
    T_YWEZFile file = T_YWEZFile::CreateLoad(fname);
    file.ready_now(wz5::kMaxHeaderBytes);
    file.Read_XML_config(f_header);
}

QString T_LOGGER_FILE::XML_header()
{
    const T_XML_Entity_handler& entities = T_XML_Entity_handler::getInstance();
    QString text;
    // The lines are taken by reference, so each replaced line stays in f_header.
    for (QString& line : f_header) {
        line = entities.insert_XML_entities(line, true);
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}
