// The run on screen, right of the grid: the generation, the live cells, the
// cells the last generation changed, whether the animation runs and, once
// known, how the run ended, each a line of German; below them a plot of the
// live cells and the boundary length over the generations of the run, with
// the end marked. The same lines, joined, are the window's state as a screen
// reader reads it. Everything takes the palette's colours and the font's
// size, so that any look shows it whole.
//
// The panel repaints only what changed: a line whose words are the same
// stays, and a generation added to the plot repaints the strip of its new
// segment alone, so a still field costs nothing.
#pragma once

#include "run.h"
#include "words.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QStaticText>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstddef>
#include <span>

// The plot: the live cells (a thick line) on a left axis of 0 to 1920, the
// boundary length (a thin one) on a right axis of 0 to 3840 (its greatest,
// a checkerboard's), over generations 0 to a span that doubles from 32 as
// the run grows past it. Its tool tip, which a screen reader reads as its
// description, says so in words.
class TRunPlot : public QWidget {
    Q_OBJECT

public:
    explicit TRunPlot(QWidget *parent = nullptr);

    // Shows the run's series and end; repaints what that changes.
    void setRun(const RunRecord &run);
    // What the plot shows now.
    std::span<const RunRecord::Sample> series() const { return m_run.series(); }
    // The end as the panel's words tell it.
    RunRecord::End end() const;
    // The last generation the horizontal axis reaches.
    int span() const { return m_span; }
    // Where the plot draws a generation's sample, in the widget's
    // coordinates: the live cells' point and the boundary's.
    QPointF alivePoint(std::size_t generation) const;
    QPointF boundaryPoint(std::size_t generation) const;
    // The marked end: the horizontal position of generation k; NaN where
    // there is no end, or it lies beyond the series.
    qreal endX() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where the curves go, from the size and the font; kept till either
    // changes, for a tick must not measure text.
    QRectF area() const;
    qreal xOf(qreal generation) const;
    static int spanFor(std::size_t samples);
    // The parts that stay while a run goes on (the background, the legend,
    // the axes and their numbers), painted once into m_still.
    void paintStill(QPainter &painter) const;
    // Forgets the kept area and picture.
    void relayout();

    RunRecord m_run;
    int m_span = 32;
    mutable QRectF m_area; // empty till measured
    mutable qreal m_thin = 1; // a thin line's width, measured with it
    QPixmap m_still; // null till painted
};

// The lines of words, painted by the panel itself rather than by a label
// each: a label tells assistive technology of every change of its words,
// which at 25 generations a second would flood a screen reader. What a
// screen reader reads is the window's status bar, whose name is these lines.
class TRunLines : public QWidget {
    Q_OBJECT

public:
    // The most lines there are: state, pace, generation, live cells,
    // changed cells, end.
    static constexpr int count = 6;

    explicit TRunLines(QWidget *parent = nullptr);

    // Shows the lines, repainting those whose words changed; a missing one
    // is left blank.
    void setLines(const QStringList &lines);
    const QStringList &lines() const { return m_lines; }
    // Where line i is painted.
    QRect lineRect(int i) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A piece of a line laid out once: a word run or a single digit.
    struct Piece {
        QStaticText text;
        qreal advance;
    };
    const Piece &piece(const QString &text);
    // A line's pieces, each where it begins.
    struct Placed {
        QString text;
        QStaticText laid;
        qreal x, advance;
    };
    QList<Placed> placed(const QString &line);
    // How far a glyph may reach beyond its advance, to either side.
    qreal overhang() const { return m_spacing / 2.0; }

    QStringList m_lines;
    int m_spacing; // the font's line spacing, kept till the font changes
    QHash<QString, Piece> m_pieces; // kept till the font changes
};

// A plain widget, not a frame: assistive technology would take a frame for
// a window inside the window.
class TRunPanel : public QWidget {
    Q_OBJECT

public:
    explicit TRunPanel(QWidget *parent = nullptr);

    // Shows the run, whether the animation runs as the user meets it, and
    // its pace in ms per generation.
    void setRun(const RunRecord &run, bool running, int pace = words::defaultPace);

    // The lines as shown, top to bottom: "Animation läuft" or
    // "angehalten", the pace where it is not the usual one ("Tempo: 50
    // Generationen/s"), "Generation 12", "958 von 1920 Zellen lebendig",
    // "37 Zellen geändert", and the end's once it is known.
    const QStringList &lines() const { return linesShown->lines(); }
    // The same joined with ", ": the window's state for a screen reader.
    QString text() const { return lines().join(QStringLiteral(", ")); }

    TRunLines *linesShown;
    TRunPlot *plot;
};
