#pragma once

#include <QFontMetrics>
#include <QGroupBox>
#include <QRect>

#include <optional>

// A group box that draws only its frame: the style's frame may be filled
// (Fusion tints its inside a shade off white), and the window's white is
// meant to show through it, as on a themed desktop.
class FrameGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit FrameGroupBox(QWidget *parent = nullptr);

    // Where the style draws the frame's lines, found from the style itself;
    // everything inside is left unpainted.
    QRect frameLines() const;

    // A box without a caption draws no text, yet the style measures its
    // font all the same: measured in a font the window has loaded already,
    // the box's own need not be loaded for that.
    void setCaptionlessMetrics(const QFont &font);

protected:
    void initStyleOption(QStyleOptionGroupBox *option) const override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    mutable QRect m_frameLines;
    std::optional<QFontMetrics> m_captionlessMetrics;
};
