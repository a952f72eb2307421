#pragma once
// The Windows-1252 table lives in platform/, where the ini engine reads 8-bit files too.
#include "platform/codepage1252.h"

#include <QStringList>

#include <optional>

// Why a text cannot go into the logger's identity or comment as it stands: the characters its
// 8-bit code page cannot hold, each named once in the order met. Nothing when it can. ("ÿ" is
// held: its byte 0xFF ends a text on the logger, so the write leaves it out and the confirmation
// shows the text without it.) `where` names the text ("identity", "comment").
inline std::optional<QString> logger_text_refusal(const QString& text, const QString& where)
{
    QStringList named;
    for (const char32_t c : text.toUcs4()) {
        const QString ch = QString::fromUcs4(&c, 1);
        const QString quoted = QStringLiteral("\"") + ch + QStringLiteral("\"");
        if (!Cp1252::outside(ch).isEmpty() && !named.contains(quoted))
            named << quoted;
    }
    if (named.isEmpty())
        return std::nullopt;
    return QStringLiteral("The logger cannot hold %1 in its %2.").arg(named.join(QStringLiteral(", ")), where);
}
