#pragma once
// The small windows of the main program: the "Set a Mark" question, the
// folder chooser, the scan progress, About, the stored-selection question,
// the warning that the device is left stopped, and the splash window.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeView;
class QComboBox;
class QFileSystemModel;


// Help context of the "Set a Mark" question.
constexpr int kSetMarkHelpContext = 179;

class Tset_mark_Form : public QDialog {
    Q_OBJECT
public:
    explicit Tset_mark_Form(QWidget* parent = nullptr);
    // The answer of the last showing; ticks the box again so every showing starts ticked.
    int status();
    // Ends a showing with "no mark" (the program is closing).
    void answer_no_mark();
    // Escape or a close answers "no mark", whatever an earlier showing answered.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void sync_clicked(bool ticked);
    void show_time();

    QCheckBox* synch_time_check = nullptr;
    QPushButton* do_btn = nullptr;
    QPushButton* do_not_btn = nullptr;
    QPushButton* help_btn = nullptr;
    QPlainTextEdit* memo = nullptr;
    QLabel* time_lbl = nullptr;
    QLabel* clock_img = nullptr;
    QTimer* timer = nullptr;
    int f_status = 0;
};

class Tsel_dir_form : public QDialog {
    Q_OBJECT
public:
    explicit Tsel_dir_form(QWidget* parent = nullptr);
    QString dir() const;
    void set_dir(const QString& path);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    QComboBox* DriveComboBox1 = nullptr;
    QTreeView* DirectoryListBox1 = nullptr;
    QFileSystemModel* f_model = nullptr;
    QPushButton* ok_btn = nullptr;
    QPushButton* cancel_btn = nullptr;
};

class Tscan_form : public QDialog {
    Q_OBJECT
public:
    explicit Tscan_form(QWidget* parent = nullptr);
    // Shows the text at once, drawn while the scan runs.
    void set_message(const QString& text);
    QString message() const;
    QProgressBar* Gauge1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* msg_lbl = nullptr;
    QLabel* warn_lbl = nullptr;
};

class Tabout_form : public QDialog {
    Q_OBJECT
public:
    explicit Tabout_form(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLabel* picture = nullptr;
    QLabel* vers_lbl = nullptr;
    QLabel* build_lbl = nullptr;
    QLabel* url_lbl = nullptr;
};

class Tselection_check_form : public QDialog {
    Q_OBJECT
public:
    explicit Tselection_check_form(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* text1 = nullptr;
    QLabel* text2 = nullptr;
    QCheckBox* dont_show_dialog_check = nullptr;
    QPushButton* yes_btn = nullptr;
    QPushButton* no_btn = nullptr;
};

class Tdevice_stopped_warn_form : public QDialog {
    Q_OBJECT
public:
    explicit Tdevice_stopped_warn_form(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* warn_lbl = nullptr;
    QPushButton* ok_btn = nullptr;
};

// The splash window: shown while the windows are made, gone half a second
// after the message loop runs.
class Tsplash_Form : public QWidget {
    Q_OBJECT
public:
    Tsplash_Form();

private:
    QLabel* vers_lbl = nullptr;
    QLabel* build_lbl = nullptr;
};
