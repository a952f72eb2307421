#pragma once
// "List of Files": the selected recordings with their details, from which
// the page layout takes data-set fields.

#include <QDialog>

#include <functional>

class QScrollArea;
class QPlainTextEdit;
class QTableWidget;
class QLabel;
class QWidget;
class T_MesuredData;

class Tfilelist_Form : public QDialog {
    Q_OBJECT
public:
    explicit Tfilelist_Form(std::function<void(const QString&)> insert, QWidget* parent = nullptr);

    void init();
    void generate_file_list();
    void select_data_set(int selectedIndex);
    int act_sel() const { return m_act_sel; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Index among all loaded recordings of the i-th selected one, -1 when none.
    int list_index(int selectedIndex) const;
    const T_MesuredData* selected(int selectedIndex) const;
    void insert_field(const QString& token, int selectedIndex);

    std::function<void(const QString&)> m_insert;
    QStringList dummy_list; // "0" collapsed, "1" expanded, per selected recording
    int m_act_sel = -1;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_entries = nullptr;
    QLabel* m_commentTitle = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QLabel* m_measTitle = nullptr;
    QTableWidget* m_grid = nullptr;
    QPlainTextEdit* m_remarks = nullptr;
};
