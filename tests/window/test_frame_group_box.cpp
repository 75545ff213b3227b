// A frame-only group box handed another font's metrics for a box without a
// caption: it must draw exactly as with its own, in the styles a desktop may
// give it, and a box with a caption must keep measuring its own font.

#include "window/widgets/frame_group_box.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <memory>

namespace {

// The box drawn alone on white, as the window's white shows through it.
QImage drawn(QStyle *style, const QString &caption, bool otherMetrics)
{
    QWidget page;
    page.setAutoFillBackground(true);
    QPalette white = page.palette();
    white.setColor(QPalette::Window, Qt::white);
    page.setPalette(white);
    page.resize(240, 140);
    auto *box = new FrameGroupBox(&page);
    box->setStyle(style);
    QFont own(QStringLiteral("Liberation Sans"));
    own.setPixelSize(11);
    box->setFont(own);
    box->setTitle(caption);
    box->setGeometry(10, 10, 200, 100);
    if (otherMetrics) {
        // Far taller than the box's own: a caption measured in it would move the frame.
        QFont tall(QStringLiteral("Liberation Sans"));
        tall.setPixelSize(40);
        box->setCaptionlessMetrics(tall);
    }
    return page.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestFrameGroupBox : public QObject {
    Q_OBJECT
private slots:
    void sameFrameWithOtherMetrics_data();
    void sameFrameWithOtherMetrics();
};

void TestFrameGroupBox::sameFrameWithOtherMetrics_data()
{
    QTest::addColumn<QString>("styleName");
    QTest::addColumn<QString>("caption");
    for (const char *style : {"Fusion", "Windows"}) {
        QTest::addRow("%s, no caption", style) << QString::fromLatin1(style) << QString();
        QTest::addRow("%s, a caption", style) << QString::fromLatin1(style) << QStringLiteral("Прибор");
    }
}

void TestFrameGroupBox::sameFrameWithOtherMetrics()
{
    QFETCH(QString, styleName);
    QFETCH(QString, caption);
    const std::unique_ptr<QStyle> style(QStyleFactory::create(styleName));
    QVERIFY2(style, qPrintable(styleName));
    const QImage own = drawn(style.get(), caption, false);
    const QImage other = drawn(style.get(), caption, true);
    QCOMPARE(other, own);

    // Something was drawn at all: the frame's edge is darker than white.
    int dark = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            dark += qGray(own.pixel(x, y)) < 245;
    QVERIFY(dark > 200);
}

QTEST_MAIN(TestFrameGroupBox)
#include "test_frame_group_box.moc"
