#include "window/scaled_view.h"

#include <QCloseEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>


ScaledView::ScaledView(QWidget *window, double scale)
    : QGraphicsView(static_cast<QWidget *>(nullptr))
    , m_window(window)
{
    setWindowFlags(window->windowFlags());
    setWindowTitle(window->windowTitle());
    setWindowIcon(window->windowIcon());
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(window->palette().color(QPalette::Window));
    // Pictures and text made smaller keep their thin lines.
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);

    auto *scene = new QGraphicsScene(this);
    m_proxy = scene->addWidget(window);
    m_proxy->setWindowFlags(Qt::Widget); // the view is the window; no frame of the scene's own
    m_proxy->setPos(0, 0);
    const QSize size = window->size();
    scene->setSceneRect(0, 0, size.width(), size.height());
    setScene(scene);
    setTransform(QTransform::fromScale(scale, scale));
    setFixedSize(qRound(size.width() * scale), qRound(size.height() * scale));
}

ScaledView::~ScaledView()
{
    // The proxy would delete the window with itself.
    m_proxy->setWidget(nullptr);
}

void ScaledView::closeEvent(QCloseEvent *event)
{
    event->setAccepted(m_window->close());
}
