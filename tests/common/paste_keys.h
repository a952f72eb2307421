#pragma once
// Ctrl+V into text boxes while the clipboard holds no text: the desktop where nothing was
// copied yet (a cleared clipboard) and the one whose copying program left data without a
// single format.

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace testenv {

// Each way the clipboard holds no text, for a table of cases.
inline const std::vector<std::pair<const char*, std::function<void()>>>& textlessClipboards()
{
    static const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"cleared", [] { QGuiApplication::clipboard()->clear(); }},
        {"data without a format", [] { QGuiApplication::clipboard()->setMimeData(new QMimeData); }},
        {"data without text", [] {
             auto* data = new QMimeData;
             data->setData(QStringLiteral("application/octet-stream"), QByteArray("\x01\x02", 2));
             QGuiApplication::clipboard()->setMimeData(data);
         }},
    };
    return ways;
}

// The text of a multi-line box, plain or rich.
inline QString boxText(QWidget* box)
{
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(box))
        return rich->toPlainText();
    return {};
}

// Sends Ctrl+A, Ctrl+V and Shift+Insert, for each textless clipboard, into every multi-line box
// of `window` (those the user types in and those that only show), the focus in the box; the
// object names of the boxes whose text changed are returned, and `editable` counts the boxes
// the user can type in.
inline QStringList boxesChangedByTextlessPaste(QWidget& window, int& editable)
{
    QStringList changed;
    editable = 0;
    QList<QWidget*> boxes;
    for (QPlainTextEdit* b : window.findChildren<QPlainTextEdit*>()) {
        boxes << b;
        editable += !b->isReadOnly();
    }
    for (QTextEdit* b : window.findChildren<QTextEdit*>()) {
        boxes << b;
        editable += !b->isReadOnly();
    }
    for (QWidget* box : boxes) {
        for (const auto& [way, make] : textlessClipboards()) {
            make();
            box->setFocus();
            const QString before = boxText(box);
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
            if (boxText(box) != before)
                changed << box->objectName() + QStringLiteral(" (") + QLatin1String(way) + QLatin1Char(')');
        }
    }
    return changed;
}

} // namespace testenv
