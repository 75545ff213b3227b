#pragma once

#include <QGraphicsView>

class QGraphicsProxyWidget;

// Shows a whole window smaller than its layout, for a screen too small to
// hold it at one pixel per layout pixel (the toolkit paints no widget below
// that). The window is drawn inside a scene at `scale`, input mapped back to
// it; the view carries its caption and icon and closing the view closes it.
// The window is handed back, unharmed, when the view ends.
class ScaledView : public QGraphicsView {
    Q_OBJECT
public:
    ScaledView(QWidget *window, double scale);
    ~ScaledView() override;

    QWidget *window() const { return m_window; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *m_window;
    QGraphicsProxyWidget *m_proxy;
};
