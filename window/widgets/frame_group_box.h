#pragma once

#include <QGroupBox>
#include <QRect>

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

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    mutable QRect m_frameLines;
};
