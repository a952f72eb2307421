/*
 * Declares a dialog whose texts are set before it is shown and read back afterwards through paired
 * overloads of the same name.
 */
#pragma once
// "Print": the title, header, identity and footer lines that the viewer's
// quick print and quick PDF put around the chart.

#include <QDialog>

class QLineEdit;
class QLabel;
class QGroupBox;
class QPushButton;
class QCustomPlot;

class Teasy_print_form : public QDialog {
    Q_OBJECT
public:
    explicit Teasy_print_form(QWidget* parent = nullptr);

    QString _title() const;
    void _title(const QString& t);
    QString _header1() const;
    void _header1(const QString& t);
    QString _header2() const;
    void _header2(const QString& t);
    QString _header3() const;
    void _header3(const QString& t);
    QString _footer1() const;
    void _footer1(const QString& t);
    QString _footer2() const;
    void _footer2(const QString& t);
    QString _footer3() const;
    void _footer3(const QString& t);

    // Public, unlike the other edits: it has no accessor pair, so callers use the widget itself.
    // The dialog is its Qt parent and deletes it.
    QLineEdit* identity_ed = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* m_title = nullptr;
    QLineEdit* m_header[3] = {};
    QLineEdit* m_footer[3] = {};
    // The labels, boxes and buttons from here on are kept because showEvent sets their captions
    // again.
    QLabel* m_titleLbl = nullptr;
    QLabel* m_identityLbl = nullptr;
    QGroupBox* m_headerBox = nullptr;
    QGroupBox* m_footerBox = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QCustomPlot* m_sample = nullptr;
};
