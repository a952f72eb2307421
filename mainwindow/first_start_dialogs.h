#pragma once
// The dialogs of the very first start: language, USB driver, where the user
// data lives (administrator only), port autoprobe and the catalogue. Each
// writes its choice into the configuration store when it ends with OK.

#include <QDialog>
#include <QString>

#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace first_start {

// The language proposed for a user language identifier ("English" for any
// identifier the program has no language for).
QString proposed_language(std::uint16_t language_id);

// What the system says of its languages; tests give their own.
struct LanguageInfo {
    QString system_name;
    QString user_name;
    std::uint16_t user_id = 0;
    static LanguageInfo of_system();
};

// A new empty catalogue in place of the configured file, which is kept
// under a dated name that the user is told. False, after saying why, when
// nothing was replaced (the catalogue open before stays in use).
bool replace_catalogue(QWidget* parent);

// Where the USB driver can be fetched.
inline const QString kDriverDownloadUrl = QStringLiteral("https://ftdichip.com/drivers/vcp-drivers/");

} // namespace first_start

class Tfirststart_lang_Form : public QDialog {
public:
    explicit Tfirststart_lang_Form(QWidget* parent = nullptr,
                                   first_start::LanguageInfo info = first_start::LanguageInfo::of_system());

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override {} // ends only through "next"

private:
    void set_captions();
    void language_changed();
    void next();

    first_start::LanguageInfo f_info;
    QComboBox* languages_combo = nullptr;
    QLabel* system_lang = nullptr;
    QLabel* user_lang = nullptr;
    QLabel* lang_code_lbl = nullptr;
    QLabel* lang_Lbl = nullptr;
    QLabel* sys_lang_title = nullptr;
    QLabel* user_lang_title = nullptr;
    QPushButton* next_btn = nullptr;
};

class Tfirst_start_FTDI_Chip_Form : public QDialog {
public:
    explicit Tfirst_start_FTDI_Chip_Form(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override {} // ends only through its two buttons

private:
    void show_driver(int row);
    void quit_configuration();

    QGroupBox* ftdi_group = nullptr;
    QListWidget* drv_list = nullptr;
    QPlainTextEdit* drv_detail_Memo = nullptr;
    QLabel* orvelt_w672_Url = nullptr;
    QPushButton* next_btn = nullptr;
    QPushButton* abbort_config_btn = nullptr;
};

class Tfirststart_admin : public QDialog {
public:
    explicit Tfirststart_admin(QWidget* parent = nullptr);
    // "local" or "roaming", as chosen.
    QString convention() const;

private:
    QRadioButton* local_radio = nullptr;
    QRadioButton* roaming_radio = nullptr;
};

class Tfirst_start_device_Form : public QDialog {
public:
    explicit Tfirst_start_device_Form(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override {} // ends only through "next"

private:
    void next();

    QGroupBox* autoprobe_Group = nullptr;
    QGroupBox* device_change_Group = nullptr;
    QLabel* autoprobe_question = nullptr;
    QLabel* device_change_question = nullptr;
    QRadioButton* autoprobe_yes = nullptr;
    QRadioButton* autoprobe_no = nullptr;
    QRadioButton* device_change_yes = nullptr;
    QRadioButton* device_change_no = nullptr;
    QPushButton* next_btn = nullptr;
};

class Tfirst_start_db_Form : public QDialog {
public:
    explicit Tfirst_start_db_Form(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override {} // ends only through "next"

private:
    void fill_list();
    void choice_changed();
    void select_path();
    void next();

    QComboBox* dbDatabase_combo = nullptr;
    QLineEdit* dbName_edit = nullptr;
    QLineEdit* sqLitePath_edit = nullptr;
    QPushButton* selectPath_btn = nullptr;
    QPushButton* next_btn = nullptr;
};
