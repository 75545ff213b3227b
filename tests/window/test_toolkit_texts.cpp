// The toolkit's own texts a pupil can meet are Russian: the answer fields'
// context menu; and the one toolkit notice that only says a fallback is used
// stays off the terminal.
#include "tests/support/lab_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTranslator>

#include <memory>

using testing_support::Lab;

class TestToolkitTexts : public QObject {
    Q_OBJECT

private slots:
    // Runs before the other tests, so the menus they create already find the translator in place.
    void initTestCase() { QVERIFY(app::LabApplication::installToolkitTranslations()); }

    void contextMenuInRussian_data()
    {
        QTest::addColumn<QString>("field");
        for (const char *name : {"Edit1", "Edit2", "Edit3", "Ed_c_a", "Ed_pred_a", "Ed_c_v", "Ed_pred_v"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void contextMenuInRussian()
    {
        QFETCH(QString, field);
        Lab lab;
        auto *edit = lab.form->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        // The caller owns the menu that createStandardContextMenu() returns, so the unique_ptr
        // deletes it at the end of each row.
        const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions()) {
            // Separators have no text to compare. Qt appends the shortcut after a tab, so a text
            // of the form "&Вырезать\tCtrl+X" is cut down to "&Вырезать"; the ampersand stays and
            // is part of the comparison.
            if (!action->isSeparator())
                texts << action->text().section(QLatin1Char('\t'), 0, 0);
        }
        // Debian's qtbase_ru of qt6-translations-l10n.
        const QStringList expected{
            QStringLiteral("&Отменить действие"), QStringLiteral("&Повторить действие"),
            QStringLiteral("&Вырезать"),          QStringLiteral("&Копировать"),
            QStringLiteral("В&ставить"),          QStringLiteral("Удалить"),
            QStringLiteral("Выделить всё"),
        };
        QCOMPARE(texts, expected);
    }

    void installedOnce()
    {
        // initTestCase() has installed the translations already. A second call must still report
        // success, yet leave a single translator as child of the application.
        QVERIFY(app::LabApplication::installToolkitTranslations());
        QCOMPARE(qApp->findChildren<QTranslator *>().size(), 1);
    }

    // Just one row is to be dropped: a warning that the variable is unset. The other runtime
    // folder messages report a real problem with the folder and must stay visible.
    void runtimeDirNotice_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("unset") << int(QtWarningMsg)
                               << "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'" << true;
        QTest::newRow("missing folder") << int(QtWarningMsg)
                                        << "QStandardPaths: XDG_RUNTIME_DIR points to non-existing path '/run/x', "
                                           "please create it with 0700 permissions."
                                        << false;
        QTest::newRow("wrong permissions") << int(QtWarningMsg)
                                           << "QStandardPaths: wrong permissions on runtime directory /run/user/0, "
                                              "0755 instead of 0700"
                                           << false;
        QTest::newRow("other warning") << int(QtWarningMsg) << "QFont: unknown family" << false;
        // The wording matches the dropped notice, but the severity does not, so the text alone
        // must not decide.
        QTest::newRow("same text, critical") << int(QtCriticalMsg)
                                             << "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/x'"
                                             << false;
    }

    void runtimeDirNotice()
    {
        QFETCH(int, type);
        QFETCH(QString, message);
        QFETCH(bool, dropped);
        // The type travels through the table as an int and is turned back into QtMsgType here.
        QCOMPARE(app::LabApplication::isRuntimeDirNotice(QtMsgType(type), message), dropped);
    }
};

QTEST_MAIN(TestToolkitTexts)
#include "test_toolkit_texts.moc"
