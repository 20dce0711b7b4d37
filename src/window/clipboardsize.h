// How long a text on the X11 clipboard is, asked of its owner before
// anything is transferred. Qt's clipboard only hands over a format whole,
// so a gigabyte would be copied into the window before its length could be
// judged. Under X11 the owner can be asked first: it puts a short text
// straight into a property, whose length the server tells without sending
// it, and announces a long one as INCR with its size. Elsewhere (Wayland,
// the offscreen platform) there is no such question, and the answer is
// "not asked".
#pragma once

#include <QString>

struct ClipboardSize {
    enum Answer {
        NotAsked, // not X11: nothing is known before the transfer
        Size, // the owner answered; bytes is the length, or a lower bound past the limit
        NotOffered, // the owner refused the format, or nobody owns the clipboard
        Silent, // the owner did not answer in time
    };
    Answer answer = NotAsked;
    qint64 bytes = 0;
};

// The length of the CLIPBOARD selection in the given MIME format, waiting
// at most `timeoutMs` for each answer of its owner. An owner that announces
// a long text without its size has it counted, chunk by chunk, up to just
// past `limit`.
ClipboardSize clipboardSize(const QString &format, qint64 limit, int timeoutMs = 5000);
