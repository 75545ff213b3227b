// The lesson by keyboard: Space, Return and the arrow keys on the bench do
// what the mouse does, pause by pause; a focused bench target has a ring round
// it that a mouse user never sees; Return works a push button; Tab brings a
// field or button a focus frame that stands out from the unfocused one.
#include "window/widgets/entry_edit.h"
#include "window/light_palette.h"
#include "window/widgets/picture_box.h"
#include "tests/support/contrast.h"
#include "tests/support/lab_fixture.h"
#include "tests/support/pause_recorder.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using testing_support::Lab;

namespace {

using testing_support::contrast;

struct PauseSeen {
    int ammeter;
    int voltmeter;
    int switchOn;
    int position;
    friend bool operator==(const PauseSeen &, const PauseSeen &) = default;
};
using Pauses = testing_support::PauseRecorder<PauseSeen>;
PauseSeen seenAtPause(TForm1 &f) { return {f.Img_str->x(), f.Img_str1->x(), f.state.switch_on, f.state.reo_pos}; }

struct BenchRun {
    QList<PauseSeen> pauses;
    PauseSeen end;
    QStringList answers;
    friend bool operator==(const BenchRun &, const BenchRun &) = default;
};

QStringList answersOf(TForm1 &f)
{
    QStringList out;
    for (QLineEdit *e : {static_cast<QLineEdit *>(f.Ed_c_a), static_cast<QLineEdit *>(f.Edit1),
                         static_cast<QLineEdit *>(f.Edit3)})
        out << e->text();
    out << f.Lbl_prav->text() << f.Lbl_prav_r->text();
    return out;
}

// The answers filled in, so that a bench click's resets show.
void fillAnswers(TForm1 &f)
{
    f.Ed_c_a->setText(QStringLiteral("0,02"));
    f.Edit1->setText(QStringLiteral("0,3"));
    f.Edit3->setText(QStringLiteral("20"));
    f.Button6->click();
    f.Button8->click();
}

void postKey(QWidget *w, int key)
{
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r")));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r")));
}

// How far a control's focused frame stands out from its unfocused one: its
// top edge, in the middle, away from the rounded corners (two device rows,
// which are one layout row at 200 %).
double frameContrast(const QImage &focused, const QImage &unfocused)
{
    const int x = focused.width() / 2;
    return std::max(contrast(focused.pixel(x, 0), unfocused.pixel(x, 0)),
                    contrast(focused.pixel(x, 1), unfocused.pixel(x, 1)));
}

PictureBox *target(TForm1 &f, const QString &name) { return f.findChild<PictureBox *>(name); }

// A window shown on the experiment screen, as a pupil reaches it.
void showExperiment(TForm1 &f)
{
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Button2->click();
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    // Space, Return and keypad Enter on a focused target are its mouse click,
    // also where one lands inside a running slide.
    void keysAreTheMouseClick_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("atPause");
        QTest::addColumn<QString>("second");
        QTest::newRow("switch, Space") << "Img_vkl" << int(Qt::Key_Space) << 0 << "";
        QTest::newRow("switch, Return") << "Img_vkl" << int(Qt::Key_Return) << 0 << "";
        QTest::newRow("switch, keypad Enter") << "Img_vkl" << int(Qt::Key_Enter) << 0 << "";
        QTest::newRow("position 4, Space") << "Img_kl3" << int(Qt::Key_Space) << 0 << "";
        QTest::newRow("position 1, Return") << "Img_kl0" << int(Qt::Key_Return) << 0 << "";
        QTest::newRow("switch during the climb") << "Img_vkl" << int(Qt::Key_Space) << 4 << "Img_vkl";
        QTest::newRow("position during the climb") << "Img_vkl" << int(Qt::Key_Return) << 20 << "Img_kl1";
        QTest::newRow("position during the voltmeter") << "Img_vkl" << int(Qt::Key_Space) << 18 << "Img_kl4";
    }
    void keysAreTheMouseClick()
    {
        QFETCH(QString, first);
        QFETCH(int, key);
        QFETCH(int, atPause);
        QFETCH(QString, second);
        const auto run = [&](bool keys) {
            Lab lab;
            TForm1 &f = *lab.form;
            showExperiment(f);
            fillAnswers(f);
            Pauses pauses(f, seenAtPause);
            if (atPause > 0) {
                PictureBox *next = target(f, second);
                pauses.inject[atPause] = [keys, next, key] {
                    if (keys) {
                        next->setFocus(Qt::TabFocusReason);
                        postKey(next, key);
                    } else {
                        testing_support::postClick(next);
                    }
                };
            }
            PictureBox *t = target(f, first);
            if (keys) {
                t->setFocus(Qt::TabFocusReason);
                QTest::keyClick(t, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            } else {
                QTest::mouseClick(t, Qt::LeftButton);
            }
            return BenchRun{pauses.pauses, seenAtPause(f), answersOf(f)};
        };
        const BenchRun mouse = run(false);
        const BenchRun keys = run(true);
        QVERIFY(!mouse.pauses.isEmpty());
        QCOMPARE(mouse.answers, QStringList({"", "", "", "", ""}));
        QCOMPARE(keys.pauses, mouse.pauses);
        QCOMPARE(keys.end, mouse.end);
        QCOMPARE(keys.answers, mouse.answers);
    }

    // The arrows move the focus through the five positions and choose none;
    // the positions are one Tab stop, entered at the chosen one.
    void arrowsMoveThroughThePositions()
    {
        Lab lab;
        TForm1 &f = *lab.form;
        showExperiment(f);
        Pauses pauses(f, seenAtPause);
        PictureBox *kl[] = {f.Img_kl0, f.Img_kl1, f.Img_kl2, f.Img_kl3, f.Img_kl4};
        f.Img_vkl->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.Img_vkl, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), kl[0]);
        const struct {
            Qt::Key key;
            int focused;
        } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Down, 3}, {Qt::Key_Right, 4},
                     {Qt::Key_Right, 0}, {Qt::Key_Left, 4}, {Qt::Key_Up, 3}};
        for (const auto &step : steps) {
            QTest::keyClick(QApplication::focusWidget(), step.key);
            QCOMPARE(QApplication::focusWidget(), kl[step.focused]);
        }
        QVERIFY(pauses.pauses.isEmpty());
        QCOMPARE(f.state.reo_pos, 0);

        // Leaving the group and coming back finds the chosen position, not the last focused.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.Button6);
        QTest::keyClick(f.Button6, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), kl[0]);

        // Choosing with Space: the same pauses as the mouse's click on it.
        QTest::keyClick(kl[0], Qt::Key_Right);
        QTest::keyClick(kl[1], Qt::Key_Right);
        QTest::keyClick(kl[2], Qt::Key_Space);
        QCOMPARE(f.state.reo_pos, 2);
        QCOMPARE(QApplication::focusWidget(), kl[2]);
        QTest::keyClick(kl[2], Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), f.Img_vkl);
        QTest::keyClick(f.Img_vkl, Qt::Key_Space);
        QCOMPARE(f.state.switch_on, 1);
        QCOMPARE(f.Img_str->x(), 63 + 90);
        QTest::keyClick(f.Img_vkl, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), kl[2]);
    }

    // The ring round a focused target: a 2 px dark core, at least 3:1 against
    // all that touches it, between 1 px light edges that part it from the
    // bench, however dark or light the bench is there.
    void focusMarkStandsOut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("switchOn");
        QTest::newRow("switch open") << "Img_vkl" << 0 << 0;
        QTest::newRow("switch closed") << "Img_vkl" << 2 << 1;
        for (int k = 0; k < 5; ++k)
            QTest::addRow("position %d chosen", k + 1) << QStringLiteral("Img_kl%1").arg(k) << k << 0;
        QTest::newRow("position 3, 1 chosen") << "Img_kl2" << 0 << 1;
    }
    void focusMarkStandsOut()
    {
        QFETCH(QString, name);
        QFETCH(int, position);
        QFETCH(int, switchOn);
        Lab lab;
        TForm1 &f = *lab.form;
        showExperiment(f);
        testing_support::drawBench(f, switchOn, position);
        PictureBox *t = target(f, name);
        const QImage before = f.GroupBox3->grab().toImage().convertToFormat(QImage::Format_RGB32);
        t->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), t);
        const QImage after = f.GroupBox3->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The switch's ring goes round its whole drawn plate (103 x 103 at
        // (30, 180) on the bench, which lies at (8, 16)), clear of the
        // lettering on it; a position's round its target.
        const QRect g = name == QLatin1String("Img_vkl") ? QRect(38, 196, 103, 103) : t->geometry();
        const auto ringOf = [](QRect outer, QRect inner) {
            return [outer, inner](QPoint p) { return outer.contains(p) && !inner.contains(p); };
        };
        // The grabs are in device pixels (two a layout pixel at 200 %).
        const int dpr = int(after.devicePixelRatio());
        const auto layoutPixel = [dpr](QPoint p) { return QPoint(p.x() / dpr, p.y() / dpr); };
        const auto coreRing = ringOf(g.adjusted(-3, -3, 3, 3), g.adjusted(-1, -1, 1, 1));
        const auto markRing = ringOf(g.adjusted(-4, -4, 4, 4), g);
        const auto core = [&](QPoint p) { return coreRing(layoutPixel(p)); };
        const auto mark = [&](QPoint p) { return markRing(layoutPixel(p)); };
        double least = 100;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                const QPoint p(x, y);
                if (!mark(p)) {
                    QVERIFY2(after.pixel(p) == before.pixel(p), qPrintable(QStringLiteral("%1,%2 off the mark").arg(x).arg(y)));
                    continue;
                }
                if (!core(p))
                    continue;
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
                    if (!core(p + d))
                        least = std::min(least, contrast(after.pixel(p), after.pixel(p + d)));
            }
        qInfo("%s: least contrast of the core against its edges %.2f", qPrintable(name), least);
        QVERIFY2(least >= 3.0, qPrintable(QString::number(least)));
        // The light edges stand out from the dark core, not from the bench:
        // the core is what a pupil sees, and it is darker than the edges by far.
        const QRgb coreColour = after.pixel((g.topLeft() - QPoint(2, 2)) * dpr);
        const QRgb edgeColour = after.pixel((g.topLeft() - QPoint(4, 4)) * dpr);
        QVERIFY(contrast(coreColour, edgeColour) >= 3.0);

        f.Button6->setFocus(Qt::TabFocusReason);
        QCOMPARE(f.GroupBox3->grab().toImage().convertToFormat(QImage::Format_RGB32), before);
    }

    // A click takes no focus and draws nothing a click without a keyboard
    // would not: the window's pixels are those of the same click performed.
    void mouseClickTakesNoFocus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("switch") << "Img_vkl";
        for (int k = 0; k < 5; ++k)
            QTest::addRow("position %d", k + 1) << QStringLiteral("Img_kl%1").arg(k);
    }
    void mouseClickTakesNoFocus()
    {
        QFETCH(QString, name);
        const auto run = [&](bool mouse) {
            Lab lab;
            TForm1 &f = *lab.form;
            testing_support::skipPauses(f);
            showExperiment(f);
            QTest::mouseClick(f.Button2, Qt::LeftButton); // the mouse user's focus: on the button clicked
            QWidget *focused = QApplication::focusWidget();
            if (mouse)
                QTest::mouseClick(target(f, name), Qt::LeftButton);
            else
                target(f, name)->click();
            if (QApplication::focusWidget() != focused)
                qWarning("focus moved to %s", qPrintable(QApplication::focusWidget()->objectName()));
            return std::pair{QApplication::focusWidget() == focused, f.grab().toImage()};
        };
        const auto [keptFocus, clicked] = run(true);
        const auto [performedKept, performed] = run(false);
        QVERIFY(keptFocus);
        QVERIFY(performedKept);
        QCOMPARE(clicked, performed);
    }

    // Return and keypad Enter work a focused push button as Space does.
    void returnWorksAButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        // "Калькулятор" and "Закрыть" are left out: one starts a program, the other ends the run.
        for (const char *b : {"Button1", "Button2", "Button4", "Button6", "Button7", "Button8", "Button9"})
            for (const auto &[key, keyName] : {std::pair{Qt::Key_Space, "Space"}, std::pair{Qt::Key_Return, "Return"},
                                               std::pair{Qt::Key_Enter, "Enter"}})
                QTest::addRow("%s, %s", b, keyName) << b << int(key);
    }
    void returnWorksAButton()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        Lab lab;
        TForm1 &f = *lab.form;
        showExperiment(f);
        auto *b = f.findChild<QPushButton *>(button);
        b->setFocus(Qt::TabFocusReason);
        QSignalSpy clicks(b, &QPushButton::clicked);
        QTest::keyClick(b, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(clicks.count(), 1);
        // Held down, the key repeats; the button is not clicked again by it.
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(b, &repeat);
        QCOMPARE(clicks.count(), 1);
    }

    void returnOnTheQuizCheckGivesItsVerdict()
    {
        Lab lab;
        TForm1 &f = *lab.form;
        showExperiment(f);
        f.Button6->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.Button6, Qt::Key_Return);
        QCOMPARE(f.Lbl_prav->text(), QStringLiteral("Неправильно"));
        QVERIFY(f.isVisible());
    }

    // Tab brings a field or a button a focus frame at least 3:1 against its
    // unfocused frame; the mouse's focus keeps the frame a mouse user knows.
    void focusFrameStandsOut_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("before");
        for (const char *e : {"Ed_c_a", "Ed_pred_v", "Edit1", "Edit3"})
            QTest::newRow(e) << e << "";
        QTest::newRow("Button6") << "Button6" << "Img_kl0";
        QTest::newRow("Button8") << "Button8" << "Edit3";
        QTest::newRow("Button2") << "Button2" << "Button1";
    }
    void focusFrameStandsOut()
    {
        QFETCH(QString, control);
        QFETCH(QString, before);
        Lab lab;
        TForm1 &f = *lab.form;
        showExperiment(f);
        auto *w = f.findChild<QWidget *>(control);
        f.Button4->setFocus(Qt::MouseFocusReason);
        const QImage unfocused = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (before.isEmpty()) {
            w->setFocus(Qt::TabFocusReason);
        } else {
            f.findChild<QWidget *>(before)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), w);
        const QImage focused = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const double frame = frameContrast(focused, unfocused);
        qInfo("%s: frame contrast %.2f (%s against %s)", qPrintable(control), frame,
              qPrintable(QColor(focused.pixel(focused.width() / 2, 0)).name()),
              qPrintable(QColor(unfocused.pixel(unfocused.width() / 2, 0)).name()));
        QVERIFY2(frame >= 3.0, qPrintable(QString::number(frame)));

        // Focus by the mouse: the light palette's own frame, as it always was.
        f.Button4->setFocus(Qt::MouseFocusReason);
        QVERIFY(!w->testAttribute(Qt::WA_SetPalette));
        QCOMPARE(w->grab().toImage().convertToFormat(QImage::Format_RGB32), unfocused);
        if (qobject_cast<QLineEdit *>(w)) {
            QTest::mouseClick(w, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), w);
            QVERIFY(!w->testAttribute(Qt::WA_SetPalette));
        }
    }

    // The control focused at start shows its mark from the first frame, the
    // same frame a Tab to it gives.
    void focusShownAtStart()
    {
        Lab lab;
        TForm1 &f = *lab.form;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(QApplication::focusWidget(), f.Button1);
        const QImage atStart = f.Button1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        f.Button4->setFocus(Qt::TabFocusReason);
        const QImage unfocused = f.Button1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int i = 0; i < 3; ++i) // "Заставка", "Калькулятор", "Эксперимент", "Ход работы"
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), f.Button1);
        const QImage tabbed = f.Button1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(atStart, tabbed);
        const double frame = frameContrast(atStart, unfocused);
        QVERIFY2(frame >= 3.0, qPrintable(QString::number(frame)));
    }

    // Focus given back to a control (a box closed over the window, say) is
    // marked for a keyboard pupil and not for a mouse user.
    void focusGivenBackIsMarkedForTheKeyboard_data()
    {
        QTest::addColumn<bool>("mouse");
        QTest::newRow("keyboard") << false;
        QTest::newRow("mouse") << true;
    }
    void focusGivenBackIsMarkedForTheKeyboard()
    {
        QFETCH(bool, mouse);
        Lab lab;
        TForm1 &f = *lab.form;
        showExperiment(f);
        f.Button4->setFocus(Qt::MouseFocusReason);
        const QImage unfocused = f.Button8->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (mouse) {
            QTest::mouseClick(f.Button8, Qt::LeftButton);
        } else {
            f.Edit3->setFocus(Qt::TabFocusReason);
            QTest::keyClick(f.Edit3, Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), f.Button8);
        {
            QWidget box; // takes the focus while it is open, as the error box does
            box.show();
            box.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&box));
        }
        f.activateWindow(); // as the window manager does when the box goes
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTRY_COMPARE(QApplication::focusWidget(), f.Button8);
        const QImage back = f.Button8->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (mouse) {
            QCOMPARE(back, unfocused);
            return;
        }
        const double frame = frameContrast(back, unfocused);
        QVERIFY2(frame >= 3.0, qPrintable(QString::number(frame)));
    }

    // A quiz field that the one below covers in part shows its whole frame
    // while focused, and lies under it again after.
    void focusedFieldShowsItsWholeFrame_data()
    {
        QTest::addColumn<QString>("field");
        // Ed_pred_a and Ed_pred_v cover the bottom 4 pixels of these.
        QTest::newRow("Ed_c_a") << "Ed_c_a";
        QTest::newRow("Ed_c_v") << "Ed_c_v";
    }
    void focusedFieldShowsItsWholeFrame()
    {
        QFETCH(QString, field);
        Lab lab;
        TForm1 &f = *lab.form;
        showExperiment(f);
        auto *e = f.findChild<EntryEdit *>(field);
        f.Button4->setFocus(Qt::MouseFocusReason);
        const QImage before = f.GroupBox4->grab().toImage().convertToFormat(QImage::Format_RGB32);
        e->setFocus(Qt::TabFocusReason);
        const QImage focused = f.GroupBox4->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int dpr = int(focused.devicePixelRatio());
        // The frame's bottom edge, in the middle of the field: the field's last row.
        const QPoint bottom((e->x() + e->width() / 2) * dpr, (e->y() + e->height()) * dpr - 1);
        const double edge = contrast(focused.pixel(bottom), before.pixel(bottom));
        qInfo("%s: bottom edge contrast %.2f", qPrintable(field), edge);
        QVERIFY2(edge >= 3.0, qPrintable(QString::number(edge)));
        f.Button4->setFocus(Qt::MouseFocusReason);
        QCOMPARE(f.GroupBox4->grab().toImage().convertToFormat(QImage::Format_RGB32), before);
    }

    // Tab into a filled field leaves its text unselected, the caret at its end:
    // a screen reader then says the value once.
    void tabIntoAFilledFieldSelectsNothing()
    {
        Lab lab;
        TForm1 &f = *lab.form;
        showExperiment(f);
        f.Ed_c_a->setText(QStringLiteral("0,5"));
        f.Button7->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.Button7, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.Ed_c_a);
        QVERIFY(!f.Ed_c_a->hasSelectedText());
        QCOMPARE(f.Ed_c_a->cursorPosition(), 3);
        QTest::keyClick(f.Ed_c_a, Qt::Key_7);
        QCOMPARE(f.Ed_c_a->text(), QStringLiteral("0,57"));
    }

    // The sheet's text is a stop after the navigation row, ringed while focused.
    void sheetIsAStopWithAMark()
    {
        Lab lab;
        TForm1 &f = *lab.form;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.Button1->click();
        const QImage before = f.GroupBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        f.Button5->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.Button5, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.Image3);
        const QImage after = f.GroupBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int dpr = int(after.devicePixelRatio());
        const QRect g = f.Image3->geometry();
        // The ring's dark core two pixels outside the sheet, on the white page.
        const QPoint core = QPoint(g.center().x(), g.top() - 2) * dpr;
        QVERIFY(contrast(after.pixel(core), before.pixel(core)) >= 3.0);
        for (const QPoint inside : {g.center(), g.topLeft() + QPoint(1, 1)})
            QCOMPARE(after.pixel(inside * dpr), before.pixel(inside * dpr));
        QTest::keyClick(f.Image3, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.Button1);
        QCOMPARE(f.GroupBox1->grab().toImage().convertToFormat(QImage::Format_RGB32), before);
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
