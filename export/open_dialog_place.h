#pragma once
// Where an open dialog was left (the converter windows' and the viewer's):
// read from section "Opendialog", kept while the window lives, stored after a
// file was chosen.

#include "platform/prompt.h"

#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

class T_Open_Dialog_Place {
public:
    void read();
    void store() const;
    // An open-file dialog at the kept place; afterwards the place is where the
    // user left it, also when cancelled. Empty when cancelled.
    QString ask(QWidget* parent, const QString& title, const QString& dir);
    // The same, choosing any number of files; empty when cancelled.
    QStringList ask_files(QWidget* parent, const QString& title, const QString& dir, const QString& filter);
    const QRect& rect() const { return m_rect; }

private:
    // The dialog at the kept place; the place follows where the user left it.
    platform::PromptAnswer ask_placed(QWidget* parent, platform::PromptRequest request);

    QRect m_rect;
};
