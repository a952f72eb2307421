#include "wl_pictures.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

QPixmap wl_schema_picture(bool air_sensor, int conversion)
{
    const char16_t measured = conversion == 1 ? u'F' : conversion == 2 ? u'G' : u'E';
    return wl_picture(QStringLiteral("WL%1_%2.bmp").arg(air_sensor ? 1 : 2).arg(QChar(measured)));
}

QLabel* wl_schema_panel(QWidget* parent, const QString& reference, const QString& surface, const QString& sea)
{
    auto* panel = new QLabel(parent);
    panel->setObjectName(QStringLiteral("wl_img"));
    panel->setFixedSize(kSchemaWidth, kSchemaHeight);
    panel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    panel->setStyleSheet(QStringLiteral("QLabel#wl_img { background: white }"));
    // The levels are named over the picture, just above the lines it draws.
    const struct {
        const char* name;
        const QString& text;
        QPoint at;
    } levels[] = {{"reference_level_lbl", reference, {30, 31}},
                  {"Water_Surface_lbl", surface, {170, 178}},
                  {"sea_level_lbl", sea, {30, 301}}};
    for (const auto& l : levels) {
        auto* label = new QLabel(l.text, panel);
        label->setObjectName(QLatin1String(l.name));
        // wide enough for any language: later texts need no new geometry
        label->setGeometry(QRect(l.at, QSize(kSchemaWidth - l.at.x(), label->fontMetrics().height() + 2)));
    }
    panel->findChild<QLabel*>(QStringLiteral("Water_Surface_lbl"))->setStyleSheet(QStringLiteral("color: blue"));
    return panel;
}

namespace {

// Asks for the whole picture's height; it scrolls only when the window is lower.
class SchemaBox : public QScrollArea {
public:
    QSize sizeHint() const override { return {width(), kSchemaHeight + 2 * frameWidth()}; }
};

} // namespace

QScrollArea* wl_schema_scroller(QLabel* panel)
{
    auto* box = new SchemaBox;
    box->setObjectName(QStringLiteral("wl_img_box"));
    box->setWidget(panel);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setFixedWidth(kSchemaWidth + 2 * box->frameWidth() + box->verticalScrollBar()->sizeHint().width());
    box->setMaximumHeight(kSchemaHeight + 2 * box->frameWidth());
    return box;
}
