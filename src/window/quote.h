// A piece of the user's input quoted in a message („…“): a name, a rule, a
// character. Kept short, so that a huge one neither floods the message nor
// takes long to lay out, and its control characters written out, so that
// none of them breaks the message's lines, reaches a terminal or turns the
// sentence around it backwards (visible.h).
#pragma once

#include "visible.h"

#include <QString>

// Text from outside with its control characters written out.
inline QString shown(const QString &text) { return QString::fromStdString(visible(text.toStdString())); }

// At most limit characters of text between German quotes, the rest "…".
inline QString quote(const QString &text, qsizetype limit = 80)
{
    if (text.size() <= limit)
        return QStringLiteral("„%1“").arg(shown(text));
    qsizetype cut = limit - 1;
    // Never half a surrogate pair.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return QStringLiteral("„%1…“").arg(shown(text.left(cut)));
}
