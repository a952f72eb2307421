#pragma once
// Where the converter windows' open dialog was left: read from section
// "Opendialog", kept while the program runs, stored after a file was chosen.

#include <QRect>
#include <QString>

class QWidget;

class T_Open_Dialog_Place {
public:
    void read();
    void store() const;
    // An open-file dialog at the kept place; afterwards the place is where the
    // user left it, also when cancelled. Empty when cancelled.
    QString ask(QWidget* parent, const QString& title, const QString& dir);
    const QRect& rect() const { return m_rect; }

private:
    QRect m_rect;
};
