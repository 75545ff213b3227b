#include "window/widgets/picture_box.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void PictureBox::setPicture(const bench::Picture &picture)
{
    m_picture = picture;
    if (m_autoSize && !m_picture.isEmpty())
        resize(m_picture.size());
    update();
}

void PictureBox::setTransparent(bool on)
{
    m_transparent = on;
    if (hasCanvas())
        canvasChanged();
    if (hasCanvas() || m_pendingDraw)
        markOpaque();
    update();
}

void PictureBox::setAutoSize(bool on)
{
    m_autoSize = on;
    if (m_autoSize && !m_picture.isEmpty())
        resize(m_picture.size());
}

void PictureBox::drawPicture(QPainter &painter, QPoint at) const
{
    m_picture.draw(painter, at, m_transparent);
}

void PictureBox::drawWhenNeeded(std::function<void()> draw)
{
    m_pendingDraw = std::move(draw);
    markOpaque();
}

void PictureBox::drawIfPending()
{
    if (m_pendingDraw)
        std::exchange(m_pendingDraw, {})();
}

void PictureBox::markOpaque()
{
    // A canvas shown opaque covers every pixel of the control at a whole
    // number of device pixels per layout pixel: nothing beneath it need be
    // painted first (a needle moving over the bench repaints only itself and
    // the bench). At other ratios its edges may fall between pixels.
    const qreal ratio = devicePixelRatioF();
    setAttribute(Qt::WA_OpaquePaintEvent, !m_transparent && ratio >= 1.0 && ratio == std::floor(ratio));
}

QImage &PictureBox::canvas()
{
    drawIfPending();
    if (m_canvas.isNull()) {
        // Above one device pixel per layout pixel the bitmap has the screen's
        // pixels, and whoever draws on it still draws in layout pixels. Below
        // that it keeps the layout's pixels and is shown smoothly reduced.
        const qreal ratio = std::max(devicePixelRatioF(), 1.0);
        m_canvas = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
        m_canvas.setDevicePixelRatio(ratio);
        m_canvas.fill(Qt::white);
        markOpaque();
        canvasChanged();
    }
    return m_canvas;
}

void PictureBox::canvasChanged()
{
    m_shownDirty = true;
    update();
}

void PictureBox::canvasChanged(const QRegion &devicePixels, qreal ratio)
{
    m_shownDirty = true;
    QRegion layout;
    for (const QRect r : devicePixels) {
        // Outward to whole layout pixels.
        const QPoint from(int(std::floor(r.left() / ratio)), int(std::floor(r.top() / ratio)));
        const QPoint past(int(std::ceil((r.right() + 1) / ratio)), int(std::ceil((r.bottom() + 1) / ratio)));
        layout += QRect(from, past - QPoint(1, 1));
    }
    update(layout);
}

QImage PictureBox::shownCanvas()
{
    drawIfPending();
    if (!m_transparent)
        return m_canvas;
    // Keyed when shown, and only when the drawing really changed: the circuit
    // diagram is drawn again over itself on every bench redraw.
    if (m_shownDirty) {
        m_shownDirty = false;
        if (m_shownCanvas.isNull() || m_canvas != m_shownFrom) {
            m_shownCanvas = bench::keyedByBottomLeft(m_canvas);
            m_shownFrom = m_canvas;
        }
    }
    return m_shownCanvas;
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    drawIfPending();
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    // QPainter does not scale down for a ratio below 1 (it takes at least 1):
    // reduce the layout pixels to the device's here.
    if (ratio < 1.0 && painter.deviceTransform().isIdentity())
        painter.scale(ratio, ratio);
    if (hasCanvas() && m_canvas.devicePixelRatio() != ratio)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (hasCanvas() && m_canvas.devicePixelRatio() == ratio && ratio == std::floor(ratio)) {
        // Rectangle by rectangle: the whole bitmap under a clip of several
        // would be blended line by line across the toolkit's threads.
        const QImage shown = shownCanvas();
        for (const QRect r : event->region())
            painter.drawImage(r, shown, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
    } else if (hasCanvas())
        painter.drawImage(0, 0, shownCanvas());
    else
        drawPicture(painter, {0, 0});
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
    } else {
        QWidget::mousePressEvent(event);
    }
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        if (rect().contains(event->position().toPoint()))
            emit clicked();
    } else {
        QWidget::mouseReleaseEvent(event);
    }
}
