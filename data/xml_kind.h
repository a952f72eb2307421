#pragma once
// What an XML file of the programs is, told by its root element and not by
// its name: a device configuration and an export share the extension.

#include <QString>

// The root elements the programs write.
inline constexpr char kConfigurationRoot[] = "MeasureConfig";
inline constexpr char kPrintTemplateRoot[] = "print_template";

enum class T_Xml_Kind { Configuration, PrintTemplate, Other };

// The kind of the file at `path` from the start of its content; Other for a
// file that is no plain file, cannot be read, or has another root.
T_Xml_Kind xml_kind(const QString& path);
