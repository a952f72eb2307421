#pragma once
// The font dialog of the page-layout elements: font name, size and style as
// the platform's font chooser offers them, and the font's colour from the
// basic colours, as one dialog with one OK.

#include <QColor>
#include <QDialog>
#include <QFont>

class QComboBox;
class QFontDialog;

class TFontColorDialog : public QDialog {
    Q_OBJECT
public:
    TFontColorDialog(const QFont& font, const QColor& color, QWidget* parent);
    QFont selected_font() const;
    QColor selected_color() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QFontDialog* m_font;
    QComboBox* m_color;
};
