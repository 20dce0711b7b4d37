#include "runpanel.h"

#include "words.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The axes' greatest values: every cell alive, and every pair of
// neighbours across and down unlike.
constexpr int aliveMax = unittavik::Columns * unittavik::Rows;
constexpr int boundaryMax = 2 * aliveMax;
constexpr int firstSpan = 32;

QString fromWords(const std::string &text) { return QString::fromStdString(text); }
QString fromWords(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

TRunPlot::TRunPlot(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Verlauf der lebendigen Zellen und der Grenzlänge"));
    setToolTip(fromWords(words::plotExplained));
    // Paints every pixel of its own, the background included.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize TRunPlot::sizeHint() const { return {400, 300}; }

QSize TRunPlot::minimumSizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    return {fm.horizontalAdvance(QStringLiteral("0000")) * 4, fm.height() * 8};
}

int TRunPlot::spanFor(std::size_t samples)
{
    int span = firstSpan;
    while (std::size_t(span) + 1 < samples)
        span *= 2;
    return span;
}

QRectF TRunPlot::area() const
{
    if (!m_area.isEmpty())
        return m_area;
    const QFontMetrics fm = fontMetrics();
    const qreal line = fm.height();
    const qreal left = fm.horizontalAdvance(QStringLiteral("1920")) + line / 2;
    const qreal right = fm.horizontalAdvance(QStringLiteral("3840")) + line / 2;
    // The legend's two lines above, the generations' numbers and their
    // caption below.
    const qreal top = 2.5 * line + line / 2;
    const qreal bottom = 2 * line + line / 2;
    m_thin = std::max<qreal>(1, fm.lineWidth());
    m_area = QRectF(left, top, width() - left - right, height() - top - bottom);
    return m_area;
}

void TRunPlot::relayout()
{
    m_area = QRectF();
    m_still = QPixmap();
    update();
}

void TRunPlot::resizeEvent(QResizeEvent *event)
{
    relayout();
    QWidget::resizeEvent(event);
}

qreal TRunPlot::xOf(qreal generation) const
{
    const QRectF a = area();
    return a.left() + a.width() * generation / m_span;
}

QPointF TRunPlot::alivePoint(std::size_t generation) const
{
    const QRectF a = area();
    return {xOf(qreal(generation)), a.bottom() - a.height() * series()[generation].alive / aliveMax};
}

QPointF TRunPlot::boundaryPoint(std::size_t generation) const
{
    const QRectF a = area();
    return {xOf(qreal(generation)), a.bottom() - a.height() * series()[generation].boundary / boundaryMax};
}

RunRecord::End TRunPlot::end() const { return words::shownEnd(m_run); }

qreal TRunPlot::endX() const
{
    const RunRecord::End e = end();
    if (e.kind == RunRecord::EndKind::None || std::size_t(e.since) >= series().size())
        return std::numeric_limits<qreal>::quiet_NaN();
    return xOf(qreal(e.since));
}

void TRunPlot::setRun(const RunRecord &run)
{
    const std::span<const RunRecord::Sample> before = series(), after = run.series();
    const bool sameEnd = words::shownEnd(run) == end();
    const int span = spanFor(after.size());
    // The same run one generation on: only its new segment needs paint.
    const bool onlyNext = sameEnd && span == m_span && after.size() == before.size() + 1 && !before.empty()
        && std::equal(before.begin(), before.end(), after.begin());
    const bool same
        = sameEnd && after.size() == before.size() && std::equal(before.begin(), before.end(), after.begin());
    m_run = run;
    if (span != m_span)
        m_still = QPixmap(); // the generations' numbers change
    m_span = span;
    if (same)
        return;
    if (onlyNext) {
        // Around each curve's new segment, as far as the thick line reaches.
        const qreal pen = area().top() / 4; // the thick line's width, and more
        const std::size_t g = after.size() - 1;
        QRegion strip;
        for (const auto point : {&TRunPlot::alivePoint, &TRunPlot::boundaryPoint})
            strip += QRectF((this->*point)(g - 1), (this->*point)(g))
                         .normalized()
                         .adjusted(-pen, -pen, pen, pen)
                         .toAlignedRect();
        update(strip);
        return;
    }
    update();
}

void TRunPlot::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::StyleChange)
        relayout();
    QWidget::changeEvent(event);
}

namespace {

// The pens of the curves: the live cells thick, the boundary thin and a
// shade toward the background; solid both, so that a strip painted alone
// joins its neighbours seamlessly.
struct Pens {
    QPen alive, boundary;
};

Pens pensFor(const QPalette &pal, qreal thin)
{
    const QColor ink = pal.color(QPalette::Text), base = pal.color(QPalette::Base);
    const QColor shade = QColor::fromRgbF(0.7f * ink.redF() + 0.3f * base.redF(),
        0.7f * ink.greenF() + 0.3f * base.greenF(), 0.7f * ink.blueF() + 0.3f * base.blueF());
    return {QPen(ink, 2 * thin, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin),
        QPen(shade, thin, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)};
}

} // namespace

void TRunPlot::paintStill(QPainter &painter) const
{
    const QPalette &pal = palette();
    const QColor ink = pal.color(QPalette::Text);
    painter.fillRect(rect(), pal.color(QPalette::Base));
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm = fontMetrics();
    const qreal line = fm.height();
    const QRectF a = area();
    const qreal thin = m_thin;
    const Pens pens = pensFor(pal, thin);

    // The legend.
    const qreal sample = 2 * line;
    const struct {
        const QPen &pen;
        QString text;
    } legend[] = {
        {pens.alive, QStringLiteral("lebendige Zellen (links)")},
        {pens.boundary, QStringLiteral("Grenzlänge (rechts)")},
    };
    qreal y = line / 4;
    for (const auto &entry : legend) {
        painter.setPen(entry.pen);
        painter.drawLine(QPointF(a.left(), y + line / 2), QPointF(a.left() + sample, y + line / 2));
        painter.setPen(ink);
        painter.drawText(QRectF(a.left() + sample + line / 2, y, a.width(), line),
            Qt::AlignLeft | Qt::AlignVCenter, entry.text);
        y += line * 1.25;
    }

    // The axes and their numbers.
    painter.setPen(QPen(ink, thin));
    painter.drawRect(a);
    const qreal numberWidth = fm.horizontalAdvance(QStringLiteral("00000"));
    for (int i = 0; i <= 2; ++i) {
        const qreal at = a.bottom() - a.height() * i / 2;
        painter.drawText(QRectF(0, at - line / 2, a.left() - line / 4, line),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(aliveMax * i / 2));
        painter.drawText(QRectF(a.right() + line / 4, at - line / 2, numberWidth, line),
            Qt::AlignLeft | Qt::AlignVCenter, QString::number(boundaryMax * i / 2));
        const qreal x = a.left() + a.width() * i / 2;
        painter.drawText(QRectF(x - numberWidth, a.bottom() + line / 4, 2 * numberWidth, line),
            Qt::AlignCenter, QString::number(m_span * i / 2));
    }
    painter.drawText(QRectF(a.left(), a.bottom() + line * 1.25, a.width(), line), Qt::AlignCenter,
        QStringLiteral("Generation"));
}

void TRunPlot::paintEvent(QPaintEvent *event)
{
    // A tick repaints a narrow strip: the fixed parts come from a picture
    // painted once, and only the curves that cross the strip are drawn.
    const QRect dirty = event->rect();
    const qreal dpr = devicePixelRatioF();
    if (m_still.isNull() || m_still.devicePixelRatio() != dpr) {
        m_still = QPixmap((QSizeF(size()) * dpr).toSize());
        m_still.setDevicePixelRatio(dpr);
        QPainter still(&m_still);
        // A painter on a pixmap starts with the application's font, not
        // the widget's; the numbers and the legend are measured in the
        // widget's.
        still.setFont(font());
        paintStill(still);
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawPixmap(dirty, m_still, QRectF(QPointF(dirty.topLeft()) * dpr, QSizeF(dirty.size()) * dpr));
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF a = area();
    const qreal line = a.top() / 3; // the font's height, as area() sets it
    const qreal thin = m_thin;
    const Pens pens = pensFor(palette(), thin);
    painter.setClipRect(a.adjusted(-2 * thin, -2 * thin, 2 * thin, 2 * thin), Qt::IntersectClip);

    // The end: a dotted line through generation k.
    if (const qreal x = endX(); !std::isnan(x)) {
        painter.setPen(QPen(palette().color(QPalette::Text), pens.boundary.widthF(), Qt::DotLine));
        painter.drawLine(QPointF(x, a.top()), QPointF(x, a.bottom()));
        const QRectF label(x + line / 4, a.top() + line / 4, 4 * line, line); // room for "Ende"
        if (label.intersects(dirty))
            painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Ende"));
    }

    // The curves, from the generation before the strip to the one after.
    const std::span<const RunRecord::Sample> samples = series();
    if (samples.empty())
        return;
    const qreal perGeneration = a.width() / m_span;
    const auto generationAt = [&](qreal x) { return (x - a.left()) / perGeneration; };
    const qreal n = qreal(samples.size() - 1);
    const auto first = std::size_t(std::clamp(std::floor(generationAt(dirty.left())) - 1, 0.0, n));
    const auto last
        = std::size_t(std::clamp(std::ceil(generationAt(dirty.right() + 1)) + 1, qreal(first), n));
    const auto point = [&](std::size_t g, int value, int max) {
        return QPointF(a.left() + perGeneration * qreal(g), a.bottom() - a.height() * value / max);
    };
    for (const bool alive : {false, true}) {
        painter.setPen(alive ? pens.alive : pens.boundary);
        const auto at = [&](std::size_t g) {
            return alive ? point(g, samples[g].alive, aliveMax) : point(g, samples[g].boundary, boundaryMax);
        };
        if (first == last) {
            painter.drawPoint(at(first));
            continue;
        }
        QPainterPath path(at(first));
        for (std::size_t g = first + 1; g <= last; ++g)
            path.lineTo(at(g));
        painter.drawPath(path);
    }
}

TRunLines::TRunLines(QWidget *parent)
    : QWidget(parent)
    , m_spacing(fontMetrics().lineSpacing())
{
}

QSize TRunLines::sizeHint() const
{
    // The longest words a line can have, with room for a big generation.
    const QFontMetrics fm = fontMetrics();
    int width = 0;
    for (const std::string &line : {words::end({RunRecord::EndKind::Period2, 99999999}), words::changed(0),
             words::pace(1280), words::end({RunRecord::EndKind::Still, 99999999}, true)})
        width = std::max(width, fm.horizontalAdvance(fromWords(line)));
    return {width, count * fm.lineSpacing()};
}

QRect TRunLines::lineRect(int i) const { return {0, i * m_spacing, width(), m_spacing}; }

void TRunLines::setLines(const QStringList &lines)
{
    // A tick changes a digit or two of a line: only what differs between
    // the old and the new line is painted again, from the first piece that
    // differs to the last, or to the end where the rest has moved.
    for (int i = 0; i < count; ++i) {
        const QString before = m_lines.value(i), after = lines.value(i);
        if (before == after)
            continue;
        const QList<Placed> a = placed(before), b = placed(after);
        qsizetype head = 0;
        while (head < a.size() && head < b.size() && a[head].text == b[head].text)
            ++head;
        qsizetype tailA = a.size(), tailB = b.size();
        while (tailA > head && tailB > head && a[tailA - 1].text == b[tailB - 1].text
            && a[tailA - 1].x == b[tailB - 1].x) {
            --tailA;
            --tailB;
        }
        const auto endOf = [](const QList<Placed> &pieces, qsizetype n) {
            return n == 0 ? 0 : pieces[n - 1].x + pieces[n - 1].advance;
        };
        const qreal from = endOf(a, head), to = std::max(endOf(a, tailA), endOf(b, tailB));
        const QRect line = lineRect(i);
        const QRectF changed(from - overhang(), line.top(), to - from + 2 * overhang(), line.height());
        update(changed.toAlignedRect().intersected(line));
    }
    m_lines = lines;
}

void TRunLines::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        m_spacing = fontMetrics().lineSpacing();
        m_pieces.clear();
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

const TRunLines::Piece &TRunLines::piece(const QString &text)
{
    auto found = m_pieces.find(text);
    if (found == m_pieces.end()) {
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font());
        found = m_pieces.insert(text, {laid, QFontMetricsF(font()).horizontalAdvance(text)});
    }
    return *found;
}

QList<TRunLines::Placed> TRunLines::placed(const QString &line)
{
    // The numbers change at every tick of a run. Laying out a whole line
    // anew each time was the larger part of what the panel added to a tick,
    // so a line is drawn from pieces laid out once: its runs of words and
    // its digits one by one. Digits have no kerning with each other, and a
    // number stands between spaces, so this draws what the whole line
    // would.
    QList<Placed> pieces;
    qreal x = 0;
    for (qsizetype from = 0; from < line.size();) {
        qsizetype to = from + 1;
        if (!line[from].isDigit())
            while (to < line.size() && !line[to].isDigit())
                ++to;
        const QString text = line.sliced(from, to - from);
        const Piece &p = piece(text);
        pieces.append({text, p.text, x, p.advance});
        x += p.advance;
        from = to;
    }
    return pieces;
}

void TRunLines::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect dirty = event->rect();
    for (int i = 0; i < m_lines.size(); ++i) {
        const QRect r = lineRect(i);
        if (!dirty.intersects(r))
            continue;
        // The pieces whose glyphs may reach into what is painted.
        for (const Placed &p : placed(m_lines[i]))
            if (p.x - overhang() <= dirty.right() + 1 && p.x + p.advance + overhang() >= dirty.left())
                painter.drawStaticText(QPointF(p.x, r.top()), p.laid);
    }
}

TRunPanel::TRunPanel(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Lauf"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    linesShown = new TRunLines(this);
    linesShown->setObjectName(QStringLiteral("linesShown"));
    layout->addWidget(linesShown);
    plot = new TRunPlot(this);
    plot->setObjectName(QStringLiteral("plot"));
    layout->addWidget(plot, 1);
    setRun(RunRecord(), true);
}

void TRunPanel::setRun(const RunRecord &run, bool running, int pace)
{
    QStringList lines = {fromWords(words::animation(running))};
    if (const std::string tempo = words::pace(pace); !tempo.empty())
        lines << fromWords(tempo);
    lines << fromWords(words::generation(run.generation())) << fromWords(words::alive(run.alive()))
          << fromWords(words::changedIn(run));
    if (const std::string end = words::endOf(run); !end.empty())
        lines << fromWords(end);
    linesShown->setLines(lines);
    plot->setRun(run);
}
