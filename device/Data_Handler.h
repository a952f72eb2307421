#pragma once
// The one object between the windows and the device and file layers: starts
// each device exchange on a thread it owns, turns the memory pages of a read
// into recordings, names new recordings' files, passes file reads and writes
// to the file handler, and keeps and computes the water-level calculations.
// Main thread only; a started exchange reports by posted messages.

#include "data/measurement_list.h"
#include "data/recordings_source.h"
#include "data/wl_calculation.h"
#include "device/Device_Handler.h"
#include "device/device_thread.h"
#include "device/set_mark_question.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Tmeas_Form;

namespace data_handler {
enum Command { cmdTableOfContents = 0, cmdReadRecords = 1, cmdWriteConfiguration = 3, cmdTalv2Content = 4 };
inline const QString deviceIdToken = QStringLiteral("&DeviceID;");
inline const QString serialToken = QStringLiteral("&SN;");
inline const QString startDateToken = QStringLiteral("&Start_Date;");
inline const QString startTimeToken = QStringLiteral("&Start_Time;");
inline const QString userText1Token = QStringLiteral("&user_text_1;");
inline const QString userText2Token = QStringLiteral("&user_text_2;");
inline const QString dateFormat = QStringLiteral("dd_mm_yyyy");
inline const QString timeFormat = QStringLiteral("hh_nn_ss");
} // namespace data_handler

class T_Data_Handler : public T_Recordings_Source {
public:
    // The first call fixes the receiver of the threads' messages.
    static T_Data_Handler& getInstance(QObject* hWnd = nullptr);
    // Frees the handler (joining a running exchange); the next getInstance makes a new one.
    static void resetInstance();

    T_Data_Handler(QObject* hWnd, T_Device_Handler& device_handler, T_Mesured_Data_List& measurement_list,
                   T_WL_Calculation_list& wlc_list);
    ~T_Data_Handler() override;
    T_Data_Handler(const T_Data_Handler&) = delete;
    T_Data_Handler& operator=(const T_Data_Handler&) = delete;

    // 0 table of contents, 1 records, 3 configuration write, 4 TALV2 content.
    // One exchange at a time: false (nothing started) while the last one still
    // runs, and for any other command.
    bool Start_Data_Exchange(int Command);
    // Until the exchange started last has ended, serving the main thread's
    // events meanwhile (the record read may ask its question); then joins it.
    void WaitForExchange();
    // True while a started exchange has not yet posted its end.
    bool exchange_running() const { return A_Exchange_Thread && !A_Exchange_Thread->finished(); }
    // The main window answers the record read's "Set a Mark" question.
    void set_mark_question(T_Set_Mark_Question* question) { f_mark_question = question; }
    // Tests replace the pauses and the log of each thread before it starts.
    void set_thread_setup(std::function<void(T_Exchange_Thread&)> setup) { f_thread_setup = std::move(setup); }

    void reorganize();
    QString get_filename(bool name_convention, const QString& rec_no) const override;
    T_Mesured_Data_List& measurement_list() override { return f_measurement_list; }
    // Passes the first recording of that number to the file handler; nothing when none is loaded.
    QStringList write_single_file(bool convert, const QString& rec_no, const QString& name);
    // Adds the file's recording; returns what of the file was damaged and left
    // out, for the user (empty for a sound file).
    QString read_file(const QString& name);
    void read_EJUFile(const QString& name);

    void build_wlc_list();
    void maintain_wlc_list(const T_MesuredData* A_MeasuredData);
    void find_possible_calc_channels(int master_index);
    const QStringList& _possible_meas_list() const { return f_possible_meas_list; }
    int get_start(const T_MesuredData& master, const T_MesuredData& foreign) const;
    static double calc_WL_value(int conversion, double g, double A, double B, double dens, double off, double d_p);
    void calculate_wlc_list(bool use_user_vals);

    // The manual-readings dialog, created by the main window at start.
    void set_user_meas_form(Tmeas_Form* form) { f_meas_form = form; }

private:
    QPointer<QObject> f_hWnd;
    T_Device_Handler& F_Device_Handler;
    T_Mesured_Data_List& f_measurement_list;
    T_WL_Calculation_list& WL_Calculation_List;
    QStringList f_possible_meas_list;
    Tmeas_Form* f_meas_form = nullptr;
    T_Set_Mark_Question* f_mark_question = nullptr;
    std::function<void(T_Exchange_Thread&)> f_thread_setup;
    // The exchange started last; its thread is joined before the next one starts.
    std::unique_ptr<T_Exchange_Thread> A_Exchange_Thread;
};
