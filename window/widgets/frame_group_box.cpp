#include "window/widgets/frame_group_box.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

#include <algorithm>

FrameGroupBox::FrameGroupBox(QWidget *parent)
    : QGroupBox(parent)
{
}

void FrameGroupBox::setCaptionlessMetrics(const QFont &font)
{
    m_captionlessMetrics.emplace(font, this);
    m_frameLines = {};
    update();
}

void FrameGroupBox::initStyleOption(QStyleOptionGroupBox *option) const
{
    QGroupBox::initStyleOption(option);
    if (m_captionlessMetrics && option->text.isEmpty() && !(option->subControls & QStyle::SC_GroupBoxCheckBox))
        option->fontMetrics = *m_captionlessMetrics;
}

QRect FrameGroupBox::frameLines() const
{
    if (m_frameLines.isNull()) {
        // What the style paints, drawn once at one pixel per logical pixel on
        // a small see-through image: its painted extent is the frame's outer
        // edge. How far that lies inside the box does not depend on the box's
        // size, so a small box tells it for this one.
        constexpr int kProbe = 64;
        QImage probe(kProbe, kProbe, QImage::Format_ARGB32_Premultiplied);
        probe.fill(Qt::transparent);
        {
            QPainter p(&probe);
            QStyleOptionGroupBox opt;
            initStyleOption(&opt);
            opt.rect = probe.rect();
            style()->drawComplexControl(QStyle::CC_GroupBox, &opt, &p, this);
        }
        int left = probe.width(), top = probe.height(), right = -1, bottom = -1;
        for (int y = 0; y < probe.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(probe.constScanLine(y));
            for (int x = 0; x < probe.width(); ++x) {
                if (qAlpha(line[x]) == 0)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        m_frameLines = right < 0 ? rect()
                                 : rect().adjusted(left, top, right - (kProbe - 1), bottom - (kProbe - 1));
    }
    return m_frameLines;
}

void FrameGroupBox::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    // The frame keeps its two lines (the edge and its inner shade); what
    // lies inside them is not painted at all.
    const QRect frame = frameLines();
    p.setClipRegion(QRegion(rect()) - QRegion(frame.adjusted(2, 2, -2, -2)));
    QStyleOptionGroupBox opt;
    initStyleOption(&opt);
    p.drawComplexControl(QStyle::CC_GroupBox, opt);
}

void FrameGroupBox::resizeEvent(QResizeEvent *event)
{
    m_frameLines = {};
    QGroupBox::resizeEvent(event);
}

void FrameGroupBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        m_frameLines = {};
    QGroupBox::changeEvent(event);
}
