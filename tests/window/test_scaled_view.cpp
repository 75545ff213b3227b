// On a screen too small for the layout the whole window is drawn smaller
// through a view of its own: all of it drawn, clicks reaching the controls
// where they show, and closing the view closing the lab.
#include "tests/support/lab_fixture.h"

#include "window/lab_application.h"
#include "window/scaled_view.h"
#include "window/window_scale.h"

#include <QFrame>
#include <QPushButton>
#include <QTest>

using testing_support::Lab;

namespace {

bool bluish(QRgb p) { return qBlue(p) >= 120 && qBlue(p) > qRed(p) + 50 && qBlue(p) > qGreen(p) + 15; }

int count(const QImage &image, QRect r, bool (*test)(QRgb))
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(image.pixel(x, y));
    return n;
}

QRect scaled(QRect r, double s)
{
    return QRect(qRound(r.x() * s), qRound(r.y() * s), qRound(r.width() * s), qRound(r.height() * s));
}

ScaledView *viewOf(TForm1 *form)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *view = qobject_cast<ScaledView *>(w); view && view->window() == form)
            return view;
    return nullptr;
}

// The placement start-up hands the window for a scale chosen below 1.
app::WindowPlacement startChoice(double scale)
{
    return {app::WindowScale{scale, QSize(qRound(992 * scale), qRound(657 * scale)),
                             QSize(qRound(992 * scale) + 16, qRound(657 * scale) + 38)},
            {}};
}

} // namespace

class TestScaledView : public QObject {
    Q_OBJECT
private slots:
    void drawnWholeAndSmaller_data();
    void drawnWholeAndSmaller();
    void clicksReachTheControls();
    void closingTheViewClosesTheLab();
    void atScaleOneThereIsNoView();
};

void TestScaledView::drawnWholeAndSmaller_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("size");
    QTest::newRow("800x600: 0.75") << 0.75 << QSize(744, 493);
    QTest::newRow("1024x600: 0.85") << 0.85 << QSize(843, 558);
}

void TestScaledView::drawnWholeAndSmaller()
{
    QFETCH(double, scale);
    QFETCH(QSize, size);
    Lab lab;
    lab.display.current = {800, 600};
    lab.form->showCentred(startChoice(scale));
    ScaledView *view = viewOf(lab.form.get());
    QVERIFY(view);
    QCOMPARE(view->size(), size);
    QCOMPARE(view->windowTitle(), lab.form->windowTitle());
    QVERIFY(QTest::qWaitForWindowExposed(view));

    // The title lettering (GroupBox2 at 8,104; Image1 at 320,18 in it) is
    // drawn in both of its halves, made smaller.
    const QImage shot = view->grab().toImage();
    const QRect lettering(8 + 320, 104 + 18, 491, 125);
    const QRect left = scaled(lettering.adjusted(0, 0, -lettering.width() / 2, 0), scale);
    const QRect right = scaled(lettering.adjusted(lettering.width() / 2, 0, 0, 0), scale);
    const int need = int(800 * scale * scale);
    QVERIFY2(count(shot, left, bluish) > need && count(shot, right, bluish) > need,
             qPrintable(QStringLiteral("%1 and %2 blue pixels").arg(count(shot, left, bluish)).arg(count(shot, right, bluish))));
    // "Закрыть" shows in the bottom row: light face, dark caption.
    const QRect close = scaled(QRect(840, 622, 120, 25), scale).adjusted(2, 2, -2, -2);
    QVERIFY(count(shot, close, [](QRgb p) { return qGray(p) < 100; }) > 10);
    QVERIFY(count(shot, close, [](QRgb p) { return qGray(p) >= 200; }) > close.width() * close.height() / 2);
}

void TestScaledView::clicksReachTheControls()
{
    Lab lab;
    lab.form->showCentred(startChoice(0.75));
    ScaledView *view = viewOf(lab.form.get());
    QVERIFY(view);
    QVERIFY(QTest::qWaitForWindowExposed(view));
    // "Эксперимент" at (277, 622, 120, 25) of the layout.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, scaled(QRect(277, 622, 120, 25), 0.75).center());
    QTRY_VERIFY(lab.form->P3->isVisibleTo(lab.form.get()));
    QVERIFY(!lab.form->P1->isVisibleTo(lab.form.get()));
}

void TestScaledView::closingTheViewClosesTheLab()
{
    Lab lab;
    lab.form->showCentred(startChoice(0.75));
    ScaledView *view = viewOf(lab.form.get());
    QVERIFY(view);
    QVERIFY(!app::LabApplication::terminating());
    QVERIFY(view->close());
    QVERIFY(app::LabApplication::terminating());
}

void TestScaledView::atScaleOneThereIsNoView()
{
    Lab lab;
    lab.form->showCentred();
    QVERIFY(!viewOf(lab.form.get()));
    QVERIFY(lab.form->isWindow() && lab.form->isVisible());
}

QTEST_MAIN(TestScaledView)
#include "test_scaled_view.moc"
