#include "captions.h"

#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPushButton>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

// The face the captions are set in: the narrow one where the machine has
// it; else a condensed sans, else the desktop's sans. Never the face that
// fontconfig would take for the missing narrow one, which may be anything
// (a serif mathematical face, on a machine with only DejaVu).
static QFont captionFace()
{
    const QStringList installed = QFontDatabase::families();
    for (const QString &family :
        {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")})
        if (installed.contains(family))
            return QFont(family);
    QFont sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    sans.setStyleHint(QFont::SansSerif);
    return sans;
}

// Whether a button shows its whole caption: the text fits the contents
// rectangle that the button's style (a style sheet's borders and padding
// included) leaves for it, and the button is as wide as it asks to be.
static bool captionFits(const QPushButton *button)
{
    if (button->sizeHint().width() > button->width())
        return false;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width() <= contents.width();
}

// A style sheet that says nothing of the buttons' font leaves them the
// caption face. Where the sheet sets the size, its size wins over any font
// set on the buttons, and only a sheet of the buttons' own sets a smaller
// one.
void fitCaptions(const QList<QPushButton *> &buttons)
{
    QFont font = captionFace();
    font.setPixelSize(12);
    int size = 12;
    bool sheetSize = false;
    for (QPushButton *button : buttons) {
        button->setFont(font);
        // A style sheet takes effect here, and where it sets the font, its
        // font wins over the one just set.
        button->ensurePolished();
        const QFontInfo given(button->font());
        if (given.pixelSize() != 12 || button->font().family() != font.family()) {
            font = button->font();
            size = given.pixelSize();
            sheetSize = sheetSize || given.pixelSize() != 12;
        }
    }
    const int sheetPixels = size;
    for (;;) {
        font.setPixelSize(size);
        for (QPushButton *button : buttons) {
            if (sheetSize && size != sheetPixels)
                button->setStyleSheet(QStringLiteral("QPushButton { font-size: %1px }").arg(size));
            button->setFont(font);
        }
        if (size <= 6 || std::all_of(buttons.begin(), buttons.end(), captionFits))
            break;
        --size;
    }
}

TInstantMnemonics::TInstantMnemonics(const QList<QPushButton *> &buttons, QObject *parent)
    : QObject(parent)
{
    for (QPushButton *button : buttons)
        button->installEventFilter(this);
}

bool TInstantMnemonics::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent *>(event)->isAmbiguous()) {
        static_cast<QPushButton *>(watched)->click();
        return true;
    }
    return false;
}
