// The buttons' captions, fitted to buttons too narrow for them in the usual
// desktop fonts, and mnemonics that click their button at once.
#pragma once

#include <QList>
#include <QObject>

class QPushButton;

// Sets the captions in one face and size at which each fits its button:
// 12 pixels, or what an application style sheet sets for the buttons, or
// else the largest below that at which each caption fits, down to 6.
void fitCaptions(const QList<QPushButton *> &buttons);

// Qt answers a mnemonic with a pressed look for a tenth of a second and
// loses the keys that come meanwhile; with this filter installed on them,
// the buttons click at once, every time.
class TInstantMnemonics : public QObject {
public:
    TInstantMnemonics(const QList<QPushButton *> &buttons, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
