#pragma once
// The window that lists a configuration before it is written: one row per
// setting, a warning about battery life, and OK only when the configuration
// would record.

#include "programming/confirm_rows.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

class Twrite_config_confirm_Form : public QDialog {
    Q_OBJECT
public:
    static constexpr int topPanelPlain = 33;
    static constexpr int topPanelWarning = 137;
    static constexpr int buttonMargin = 9;
    static constexpr int spacerHeight = 8;
    // Room kept free on the screen for the window's frame and title bar.
    static constexpr int titleAllowance = 48;
    static constexpr int leastWidth = 640;

    explicit Twrite_config_confirm_Form(QWidget* parent = nullptr);

    void pfad(const QString& path) { f_pfad = path; }
    void zeilen(std::vector<T_Zeile> rows) { f_zeilen = std::move(rows); }
    const std::vector<T_Zeile>& zeilen() const { return f_zeilen; }
    // Shows or hides "Water Level Configured".
    void cofig_type(bool water_level);
    // 0 no warning, 1 battery warning with the buttons swapped; other values change nothing.
    void _warning(int w);
    int warning() const { return f_warning; }

    void add_zeile(int typ, bool enable, const QString& title, const QString& value, const QString& unit,
                   const QString& icon);
    void clear_zeilen() { f_zeilen.clear(); }
    void show_zeilen();
    void fit_column_widths();
    void rename_gui();
    void fit_to_screen();

    QPushButton* ok_btn() const { return f_ok; }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void placeButtons();

    QString f_pfad;
    std::vector<T_Zeile> f_zeilen;
    int f_warning = 0;
    QWidget* top_panel = nullptr;
    QLabel* titel_config = nullptr;
    QLabel* wl_label = nullptr;
    QWidget* warn_conductivity = nullptr;
    QLabel* warn_label = nullptr;
    QLabel* warn_label1 = nullptr;
    QLabel* warn_label2 = nullptr;
    QTableWidget* grid = nullptr;
    QWidget* bottom_panel = nullptr;
    QPushButton* f_ok = nullptr;
    QPushButton* f_cancel = nullptr;
};
