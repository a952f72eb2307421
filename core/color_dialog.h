#pragma once
// The one colour chooser of the program: a caller presets the colour, shows
// the window modally and takes the colour only when it was confirmed.

#include <QColor>
#include <QDialog>

#include <optional>

class QColorDialog;
class QFrame;
class QPushButton;
class QTabWidget;

class Tcolor_dialog_Form : public QDialog {
    Q_OBJECT
public:
    // The shared chooser, created on first use, gone when the program quits.
    static Tcolor_dialog_Form& instance();
    static void resetInstance();

    explicit Tcolor_dialog_Form(QWidget* parent = nullptr);

    QColor _selected_color() const { return f_selected_color; }
    // Shows the colour in the preview; the pickers stay where they were.
    void _selected_color(const QColor& c);
    // The colour last seen under the mouse over a picker.
    QColor hovered_color() const { return f_hovered_color; }

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void pickerChanged(const QColor& c);
    static void paintPreview(QFrame& preview, const QColor& c);

    QColor f_selected_color = Qt::white;
    QColor f_hovered_color;
    QTabWidget* m_pages = nullptr;
    QColorDialog* m_pickers[3] = {};
    QFrame* m_selectedPreview = nullptr;
    QFrame* m_mousePreview = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// Presets the shared chooser and shows it modally through the prompt service;
// the chosen colour when it was confirmed.
std::optional<QColor> ask_color(QWidget* parent, const QColor& preset);
