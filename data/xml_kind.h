#pragma once
// What an XML file of the programs is, told by its root element and not by
// its name: a device configuration and an export share the extension.

#include <QByteArray>
#include <QString>

#include <optional>

// The root elements the programs write.
inline constexpr char kConfigurationRoot[] = "MeasureConfig";
inline constexpr char kPrintTemplateRoot[] = "print_template";

enum class T_Xml_Kind { Configuration, PrintTemplate, Other };

// The kind of the file at `path` from the start of its content; Other for a
// file that is no plain file, cannot be read, or has another root.
T_Xml_Kind xml_kind(const QString& path);

// The text of an XML document in any standard encoding: by its byte-order mark
// (UTF-8, UTF-16 LE or BE, UTF-32), as UTF-16 without one, else in the encoding its
// declaration names (UTF-8, ISO-8859-1, windows-1252, or any other the system knows by
// name, such as US-ASCII or ISO-8859-15), else as UTF-8. Nothing, with
// the cause in `why`, for bytes that are no text of that encoding.
std::optional<QString> xml_document_text(const QByteArray& bytes, QString* why);
