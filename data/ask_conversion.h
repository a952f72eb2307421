#pragma once
// "Exceute File Conversion": asks whether a freshly stored recording is to be
// converted now, in the format remembered for its logger or another one.
// Callers set conversion, sn, Identity and fname, show it modally (mrOk or
// mrCancel) and after OK read formatchanged, conversion and fname.

#include "export_format.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class Task_conversion_frm : public QDialog {
    Q_OBJECT
public:
    explicit Task_conversion_frm(QWidget* parent = nullptr);

    // Keeps the token and selects its format (letter case ignored); an
    // unknown token changes no selection.
    void setConversion(const QString& token);
    // The chosen default's token when the user made one, else the given one's.
    QString conversion();
    void setSn(const QString& sn);
    void setIdentity(const QString& identity);
    // Takes the file-name part of the path.
    void setFname(const QString& path);
    // The output folder joined with the typed name, cleaned of characters a
    // file name cannot hold.
    QString fname() const;
    bool formatchanged() const { return f_format_changed; }

    // Characters a typed file name refuses.
    static bool refusedKey(QChar c);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void formatNodeSelected(QTreeWidgetItem* item);
    void showHint();
    void closeHint();
    // Tree position (1..9) of a node; 0 for the root.
    int positionOf(const QTreeWidgetItem* item) const;

    QLabel* sn_lbl = nullptr;
    QLabel* identity_lbl = nullptr;
    QLabel* sn_show_lbl = nullptr;
    QLabel* dev_id_show_lbl = nullptr;
    QLabel* format_title_lbl = nullptr;
    QLabel* format_show_lbl = nullptr;
    QLabel* filename_lbl = nullptr;
    QLabel* expdir_lbl = nullptr;
    QTreeWidget* format_tree = nullptr;
    QWidget* new_format_panel = nullptr;
    QLabel* TntLabel1 = nullptr;
    QLabel* show_new_format_lbl = nullptr;
    QPushButton* favourite_btn_xl = nullptr;
    QPushButton* ok_btn = nullptr;
    QPushButton* cancel_btn = nullptr;
    QLineEdit* filename_ed = nullptr;
    QLineEdit* exp_ed = nullptr;
    QLabel* fHintWindow = nullptr;

    int old_format = 0;
    int new_format = 0;
    bool f_format_changed = false;
    QString f_conv;
    bool m_selecting = false;
};
