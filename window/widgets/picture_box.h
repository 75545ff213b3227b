#pragma once

#include "bench/picture.h"

#include <QImage>
#include <QWidget>

#include <functional>

// A picture control: holds one picture, paints it by the key-colour rule when
// Transparent is set, sizes itself to the picture when AutoSize is set, emits
// clicked(), and offers a drawing canvas. The canvas is made on first use: a
// white bitmap of the control's size (in layout pixels; at the screen's
// device-pixel ratio above 1), which then replaces the picture.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    void setPicture(const bench::Picture &picture);
    const bench::Picture &picture() const { return m_picture; }

    void setTransparent(bool on);
    bool transparent() const { return m_transparent; }
    void setAutoSize(bool on);
    bool autoSize() const { return m_autoSize; }

    // Draws this control's picture on `painter` at `at`, as paint_st draws its sources.
    void drawPicture(QPainter &painter, QPoint at) const;

    QImage &canvas();
    bool hasCanvas() const { return !m_canvas.isNull(); }
    // The canvas is drawn by `draw` (through canvas(), as ever) only when it is
    // first needed: painted, asked for, or shown.
    void drawWhenNeeded(std::function<void()> draw);
    // Call after drawing on the canvas: the control repaints at its next paint.
    void canvasChanged();
    // The same where only `devicePixels` of the canvas (at `ratio` of them
    // per layout pixel) changed: only they are repainted.
    void canvasChanged(const QRegion &devicePixels, qreal ratio);
    // What the control shows of its canvas (key colour left out when transparent).
    QImage shownCanvas();

    // Performs a click, as a left-button press and release over the control do.
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void drawIfPending();
    void markOpaque();

    bench::Picture m_picture;
    std::function<void()> m_pendingDraw;
    QImage m_canvas;
    mutable QImage m_shownCanvas;
    mutable QImage m_shownFrom; // the drawing m_shownCanvas was keyed from
    mutable bool m_shownDirty = true;
    bool m_transparent = false;
    bool m_autoSize = false;
    bool m_pressed = false;
};
