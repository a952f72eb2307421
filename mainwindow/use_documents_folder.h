#pragma once
// The three-page offer to move the measuring and export files into the
// documents folder: the folders, the files found per category with a box to
// keep a category where it is, and the final question.

#include "data/stored_recording_move.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;

class Tuse_documents_folder_Form : public QDialog {
public:
    explicit Tuse_documents_folder_Form(QWidget* parent = nullptr);

    // Shows the wizard modally; Cancel at once when there is nothing to offer
    // (the decision is then taken), Yes after "YES", No after "NO".
    int show_modal();
    // The move's clock; tests fix it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override {} // ends only through "YES" or "NO"

private:
    QWidget* build_page1();
    QWidget* build_page2();
    QWidget* build_page3();
    void set_captions();
    void show_page(int page);
    void search();
    void point_at(int category);
    void tick_changed(int category);
    void yes();
    void no();

    QString f_existing;
    QString f_new;
    QString f_data_root;
    move_data::Plan f_plan;
    // Found per category but not to be moved, with the reason; shown, never moved.
    std::array<std::vector<move_data::Refused>, move_data::kCategoryCount> f_refused;

    QTabWidget* PageControl1 = nullptr;
    QLabel* title_lbl = nullptr;
    QLabel* existing_dir_title = nullptr;
    QLabel* existing_dir_lbl = nullptr;
    QLabel* new_dir_title = nullptr;
    QLabel* new_dir_lbl = nullptr;
    QLabel* files_found_lbl = nullptr;
    QLabel* move_lbl = nullptr;
    std::array<QLabel*, move_data::kCategoryCount> cat_lbl{};
    std::array<QLabel*, move_data::kCategoryCount> count_lbl{};
    std::array<QCheckBox*, move_data::kCategoryCount> move_check{};
    QListWidget* files_list = nullptr;
    QLabel* list_title_lbl = nullptr;
    QLabel* list_count_lbl = nullptr;
    QLabel* comment_lbl = nullptr;
    QLabel* comment_img = nullptr;
    QLabel* question1_lbl = nullptr;
    QLabel* question2_lbl = nullptr;
    QLabel* repoint_lbl = nullptr; // the settings the move points elsewhere, their files left where they are
    QLabel* room_lbl = nullptr;    // said when the files do not fit in the new folder
    QPushButton* next1_btn = nullptr;
    QPushButton* back2_btn = nullptr;
    QPushButton* next2_btn = nullptr;
    QPushButton* back3_btn = nullptr;
    QPushButton* yes_btn = nullptr;
    QPushButton* no_btn = nullptr;
    // While the files move: how far, and the button that stops the move (a copy amid its file).
    QProgressBar* move_bar = nullptr;
    QPushButton* stop_btn = nullptr;
    bool f_stop = false;
};
