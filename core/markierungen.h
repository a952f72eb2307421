#pragma once
// Move-and-resize handles around one control: eight grab handles and a
// position label on the control's parent. While they exist they take over
// the control's mouse (so its own click does nothing); freeing them gives
// the control its mouse back.

#include "platform/messages.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>

class Markierungen : public QObject {
    Q_OBJECT
public:
    static constexpr int kHandleCount = 8;
    static constexpr int kHandleSize = 8;
    static constexpr int kLabelWidth = 200;
    static constexpr int kLabelHeight = 16;
    // wParam of the four position notifications
    enum PosParam { PosLeft = 1, PosTop = 2, PosHeight = 3, PosWidth = 4 };

    explicit Markierungen(QWidget* Komponente);
    ~Markierungen() override;
    Markierungen(const Markierungen&) = delete;
    Markierungen& operator=(const Markierungen&) = delete;

    // Receiver of WM_POSITION_MSG; none until set.
    void set_handle(QObject* receiver) { f_hWnd = receiver; }
    // Places the handles around the control's current bounds.
    void NewPos();

    QWidget* panel(int i) const { return panels[static_cast<std::size_t>(i)]; }
    QLabel* label() const { return LblPos; }
    QWidget* control() const { return Komp; }
    bool dragging() const { return FDragging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HandleDown(QWidget* sender, QPoint pos);
    void HandleMove(QWidget* sender, QPoint pos);
    void HandleUp();
    void PostPos();
    void freeHandles();
    int handleIndex(const QWidget* w) const;

    std::array<QPointer<QWidget>, kHandleCount> panels;
    QPointer<QLabel> LblPos;
    QPointer<QWidget> Komp;
    int FDownX = 0;
    int FDownY = 0;
    bool FDragging = false;
    platform::WindowHandle f_hWnd;
};
