// Names a screen reader or an automation tool meets; no hover hints.
#include "tests/support/lab_fixture.h"

#include <QAccessible>
#include <QTest>
#include <QWidget>

using testing_support::Lab;

// Each data row pairs a child widget's object name with the accessible name expected on it.
// names() builds a fresh Lab for every row, finds the widget by its object name and checks the
// text twice, as a widget property and as the accessibility interface reports it.
class TestAccessible : public QObject {
    Q_OBJECT
private slots:
    void names_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("switch") << "Img_vkl" << "Ключ";
        // Object names count from 0 and the spoken positions from 1, so k = 0 pairs Img_kl0 with
        // position 1 and k = 4 pairs Img_kl4 with position 5.
        for (int k = 0; k < 5; ++k)
            QTest::addRow("position %d", k) << QStringLiteral("Img_kl%1").arg(k)
                                            << QStringLiteral("Положение реостата %1").arg(k + 1);
        QTest::newRow("Ed_c_a") << "Ed_c_a" << "Цена деления амперметра, А/дел";
        QTest::newRow("Ed_pred_a") << "Ed_pred_a" << "Предел измерения амперметра, А";
        QTest::newRow("Ed_c_v") << "Ed_c_v" << "Цена деления вольтметра, В/дел";
        QTest::newRow("Ed_pred_v") << "Ed_pred_v" << "Предел измерения вольтметра, В";
        QTest::newRow("Edit1") << "Edit1" << "Сила тока, протекающего через лампу (А)";
        QTest::newRow("Edit2") << "Edit2" << "Напряжение на лампе (В)";
        QTest::newRow("Edit3") << "Edit3" << "Сопротивление лампы (Ом)";
        QTest::newRow("Lbl_prav") << "Lbl_prav" << "Результат проверки приборов";
        QTest::newRow("Lbl_prav_r") << "Lbl_prav_r" << "Результат проверки сопротивления";
    }
    void names()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        Lab lab;
        auto *w = lab.form->findChild<QWidget *>(control);
        // findChild() gives null when no child carries the name, so a renamed control ends the row
        // here.
        QVERIFY(w);
        QCOMPARE(w->accessibleName(), name);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), name);
    }

    void noHoverHints()
    {
        Lab lab;
        // The search is recursive, so nested controls are covered too; the form itself is not in
        // the list.
        for (const QWidget *w : lab.form->findChildren<QWidget *>())
            QVERIFY2(w->toolTip().isEmpty() && w->statusTip().isEmpty() && w->whatsThis().isEmpty(),
                     qPrintable(w->objectName()));
    }
};

QTEST_MAIN(TestAccessible)
#include "test_accessible.moc"
