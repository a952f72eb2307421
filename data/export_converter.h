#pragma once
// What the file handler needs of the export converter and of the conversion
// question, both of which live in windows above this folder. The programs
// connect the real ones at start; tests plug in fakes.

#include <QString>

// What one export did: whether every file of it was written, and else why
// not, for the caller to show.
struct T_Export_Result {
    bool written = false;
    QString message;
};

// The program's one export converter, driven without showing it. Each value
// begins with its switch ("/i=", "/o=", "/f=").
class T_Export_Converter {
public:
    virtual ~T_Export_Converter() = default;
    virtual void set_input_file(const QString& arg) = 0;
    virtual void set_output_file(const QString& arg) = 0;
    virtual void set_format(const QString& arg) = 0;
    virtual void set_visual(bool visual) = 0;
    // Converts the loaded recording and saves the output.
    virtual T_Export_Result execute_and_save() = 0;
};

// The question whether to convert a freshly stored file.
class T_Conversion_Question {
public:
    virtual ~T_Conversion_Question() = default;
    virtual void set_conversion(const QString& token) = 0;
    virtual void set_sn(const QString& sn) = 0;
    virtual void set_Identity(const QString& identity) = 0;
    virtual void set_fname(const QString& path) = 0;
    // Modal; the result is mrOk when the user confirmed.
    virtual int show_modal() = 0;
    // Read after OK: whether the chosen format became the default, the
    // chosen format's token, and the output folder joined with the file name.
    virtual bool formatchanged() const = 0;
    virtual QString conversion() const = 0;
    virtual QString fname() const = 0;
};
