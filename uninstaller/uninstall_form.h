#pragma once
// The data uninstaller's one window: the standard mode deletes the settings-
// like categories with one button; the customized mode lists each
// category's files and deletes the ticked categories after a confirmation.

#include "uninstall_data.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

class Tunistall_form : public QWidget {
    Q_OBJECT
public:
    explicit Tunistall_form(QWidget* parent = nullptr);
    ~Tunistall_form() override;

    // The lists found at show, index 0 for category 1.
    const std::array<T_Category_Data, kCategoryCount>& category_lists() const { return f_lists; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build_controls();
    void translate_captions();
    void scan_categories();
    void mark_removable(const T_Uninstall_Category& c);
    void std_radioClick();
    void cust_radioClick();
    void proceed_btnClick();
    void unistallButtonClick();
    void sel_allClick();
    void back_btnClick();
    void application_settings_btnClick(int tag);
    void show_file_list(int tag);
    void clear_all_categories();
    bool ask(const QString& key, const QString& def, const QString& closing, const QString& preface = {});
    // Shows what removing the data root takes beyond the categories, and
    // returns it as the opening of the confirmation; empty when nothing.
    QString root_removal_preface();
    void show_grid(const T_File_Grid& g);
    void delete_ticked(bool withRoot);
    void end_program();
    std::array<bool, kCategoryCount> ticked() const;
    void guarded(const std::function<void()>& action) noexcept;

    QString f_user_directory;
    std::array<T_Category_Data, kCategoryCount> f_lists;
    bool f_scanned = false;
    bool f_busy = false;

    QWidget* standard_layer = nullptr;
    QLabel* unistall_options_title2 = nullptr;
    QRadioButton* std_radio = nullptr;
    QRadioButton* cust_radio = nullptr;
    QPushButton* proceed_btn = nullptr;

    QWidget* advanced_panel = nullptr;
    QLabel* unistall_options_title = nullptr;
    std::array<QCheckBox*, kCategoryCount> f_checks{};
    std::array<QToolButton*, kCategoryCount> f_buttons{};
    QLabel* info_lbl = nullptr;
    QTableWidget* Grid = nullptr;
    QPushButton* sel_all = nullptr;
    QPushButton* unistallButton = nullptr;
    QPushButton* back_btn = nullptr;

    QLabel* scan_label = nullptr;
};
