#pragma once

#include <QColor>
#include <QWidget>

// A rectangle shape: a white fill inside a 1-pixel outline.
class ShapeRect : public QWidget {
    Q_OBJECT
public:
    explicit ShapeRect(QWidget *parent = nullptr);
    void setColours(QColor fill, QColor outline);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill = Qt::white;
    QColor m_outline;
};
