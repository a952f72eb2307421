#pragma once
// A text from a logger or from someone else's file, shown joined to the
// program's own words.

#include <QChar>
#include <QString>

// Isolated, so a direction mark inside it turns nothing of the text around it round.
// For what is shown only: stored data keeps the text as it came.
inline QString isolated(const QString& foreign)
{
    return QChar(0x2068) + foreign + QChar(0x2069);
}
