// A piece of the user's input quoted in a message („…“): a name, a rule, a
// character. Kept short, so that a huge one neither floods the message nor
// takes long to lay out.
#pragma once

#include <QString>

// At most limit characters of text between German quotes, the rest "…".
inline QString quote(const QString &text, qsizetype limit = 80)
{
    if (text.size() <= limit)
        return QStringLiteral("„%1“").arg(text);
    qsizetype cut = limit - 1;
    // Never half a surrogate pair.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return QStringLiteral("„%1…“").arg(text.left(cut));
}
