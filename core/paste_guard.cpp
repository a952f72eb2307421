#include "core/paste_guard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace paste_guard {
namespace {

bool is_text_box(const QObject* o)
{
    return qobject_cast<const QPlainTextEdit*>(o) || qobject_cast<const QTextEdit*>(o);
}

bool holds_text(QClipboard::Mode mode)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    return data && data->hasText() && !data->text().isEmpty();
}

class TextlessPasteRefuser : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            // The key goes to the box itself.
            return is_text_box(watched) && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste)
                   && !holds_text(QClipboard::Clipboard);
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            // The middle click pastes the selection where the desktop has one; it lands on the box's viewport.
            return static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton && watched->parent()
                   && is_text_box(watched->parent()) && QGuiApplication::clipboard()->supportsSelection()
                   && !holds_text(QClipboard::Selection);
        }
        return false;
    }
};

} // namespace

void refuse_textless_paste_everywhere(QCoreApplication& app)
{
    app.installEventFilter(new TextlessPasteRefuser(&app));
}

} // namespace paste_guard
