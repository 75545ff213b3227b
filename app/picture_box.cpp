/*
 * Shows either a picture or a canvas to paint on, and turns a left press and release into
 * clicked(). Once a canvas exists it is drawn instead of the picture. In transparent mode a keyed
 * copy of it is drawn, which canvasChanged() renews.
 */
#include "app/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void PictureBox::setPicture(const bench::Picture &picture)
{
    m_picture = picture;
    // GIF pictures are decoded while the window is built; JPEG ones on first draw.
    if (!m_picture.isEmpty() && m_picture.coding() == bench::Coding::Gif)
        m_picture.bitmap(m_transparent);
    if (m_autoSize && !m_picture.isEmpty())
        resize(m_picture.size());
    update();
}

void PictureBox::setTransparent(bool on)
{
    m_transparent = on;
    // The keyed copy depends on the mode, so it is rebuilt.
    if (hasCanvas())
        canvasChanged();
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

// Made on first use at the box's current size; later resizing does not change it. After painting
// on it, call canvasChanged(), or a transparent box goes on showing the old copy.
QImage &PictureBox::canvas()
{
    if (m_canvas.isNull()) {
        m_canvas = QImage(size(), QImage::Format_RGB32);
        m_canvas.fill(Qt::white);
        canvasChanged();
    }
    return m_canvas;
}

void PictureBox::canvasChanged()
{
    m_shownCanvas = m_transparent ? bench::keyedByBottomLeft(m_canvas) : QImage();
    update();
}

QImage PictureBox::shownCanvas() const
{
    return m_transparent ? m_shownCanvas : m_canvas;
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (hasCanvas())
        painter.drawImage(0, 0, m_transparent ? m_shownCanvas : m_canvas);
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
        // Releasing outside the box cancels the click.
        if (rect().contains(event->position().toPoint()))
            emit clicked();
    } else {
        QWidget::mouseReleaseEvent(event);
    }
}
