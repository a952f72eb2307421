#pragma once
// Controls made with their window name, so tests and texts find them.

#include <QString>
#include <QWidget>

namespace named_widgets {

template <class W> W* make(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

template <class W> W* makeText(QWidget* parent, const char* name, const QString& text)
{
    W* w = make<W>(parent, name);
    w->setText(text);
    return w;
}

} // namespace named_widgets
