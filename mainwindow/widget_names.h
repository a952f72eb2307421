#pragma once

#include <QString>

// Gives a new widget the object name the window's code and its tests find it
// by, and hands the widget back so it can be named where it is made.
template <class W> W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

template <class W> W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}
