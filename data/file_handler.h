#pragma once
// The one way recordings reach files and come back: native files, the
// device configuration file, and storing a new recording with its entry in
// the catalogue and the offer to export it.

#include "channel_spec.h"
#include "device_configuration.h"
#include "export_converter.h"
#include "measured_Data.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class T_File_Handler {
public:
    static T_File_Handler& get_instance();
    // Forgets the connected converter and question and the channel list (tests).
    static void resetInstance();

    // The windows that the handler drives; connected by the program at start.
    void set_export_converter(T_Export_Converter* converter) { m_converter = converter; }
    void set_conversion_question(T_Conversion_Question* question) { m_question = question; }

    // The recording of the file's last Transmitter; nullptr when the header
    // holds none. Throws EWZ5Error.
    std::unique_ptr<T_MesuredData> read_file(const QString& name);
    // Writes the recording as a native file (throws EWZ5Error when it cannot,
    // before anything is registered). With `convert` the file is then
    // registered in the catalogue and the remembered export offered; what
    // failed after the file was written is returned, for the user to read.
    QStringList write_single_file(bool convert, const QString& rec_no, const QString& name,
                                  const T_MesuredData& A_MeasuredData);
    // Stores a new recording: a backup copy (not registered), then the main
    // copy through write_single_file. A failed backup never keeps the main
    // copy from being stored; only a main copy that cannot be written throws.
    // The recording then names the main copy and counts as stored.
    QStringList store_new_recording(T_MesuredData& rec, const QString& backName, const QString& mainName);

    // A native file written into the data folder enters the catalogue: its
    // rows become what its header holds, so a file written over another
    // recording loses that recording's rows. What failed, for the user to read.
    QStringList register_file(const QString& name);

    // Throws EEJUError for a file that cannot be turned into a recording.
    std::unique_ptr<T_MesuredData> read_EJUFile(const QString& name);
    void write_EJUFile(const T_MesuredData& dta, const QString& strVersion, const QString& name);

    void write_config_file(const QString& name, const T_Device_Configuration& cfg);
    void read_config_file(const QString& name, T_Device_Configuration& cfg);

    // The channels of the file in hand, in ascending channel order.
    const std::vector<T_channel_spec>& kanal_liste() const { return m_channels; }

private:
    T_File_Handler() = default;
    void offer_export(const T_MesuredData& rec, const QString& name, QStringList& problems);
    T_Short_Names short_names_for(int gsmTyp);

    std::vector<T_channel_spec> m_channels;
    T_Export_Converter* m_converter = nullptr;
    T_Conversion_Question* m_question = nullptr;
};
