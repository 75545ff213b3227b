/*
 * Paints the outline colour over the whole widget, then the fill inset by one pixel, leaving the
 * outline visible.
 */
#include "window/widgets/shape_rect.h"

#include <QPainter>

ShapeRect::ShapeRect(QWidget *parent)
    : QWidget(parent)
{
}

void ShapeRect::setColours(QColor fill, QColor outline)
{
    m_fill = fill;
    m_outline = outline;
    update();
}

void ShapeRect::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_outline);
    p.fillRect(rect().adjusted(1, 1, -1, -1), m_fill);
}
