// What the application object settles before and as the toolkit starts: the
// font engine asked of Windows' platform, the faces the layout is drawn with,
// and what a Windows user is told when they cannot be loaded.
#include "tests/support/lab_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using testing_support::RecordingReporter;

class TestLabApplication : public QObject {
    Q_OBJECT

private slots:
    void platformWithFreeType_data()
    {
        QTest::addColumn<QByteArray>("asked");
        QTest::addColumn<QByteArray>("used");
        QTest::newRow("not asked") << QByteArray() << QByteArray("windows:fontengine=freetype");
        QTest::newRow("windows") << QByteArray("windows") << QByteArray("windows:fontengine=freetype");
        QTest::newRow("windows with an option") << QByteArray("windows:darkmode=0")
                                                << QByteArray("windows:darkmode=0,fontengine=freetype");
        QTest::newRow("another engine asked") << QByteArray("windows:fontengine=directwrite")
                                              << QByteArray("windows:fontengine=directwrite");
        QTest::newRow("offscreen") << QByteArray("offscreen") << QByteArray("offscreen");
        QTest::newRow("a name that only starts alike") << QByteArray("windowsx") << QByteArray("windowsx");
    }

    void platformWithFreeType()
    {
        QFETCH(QByteArray, asked);
        QFETCH(QByteArray, used);
        QCOMPARE(app::LabApplication::platformWithFreeType(asked), used);
    }

    // From fonts-liberation2's files on Linux, from inside the program on Windows.
    void facesLoad()
    {
        RecordingReporter reporter;
        QVERIFY(app::LabApplication::installFonts());
        QVERIFY(reporter.texts.isEmpty());
    }

    void missingFaceOnWindows()
    {
#ifndef Q_OS_WIN
        QSKIP("test_fonts checks what Linux says");
#else
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        RecordingReporter reporter;
        QVERIFY(!app::LabApplication::installFontsFrom(folder.path()));
        QCOMPARE(reporter.texts.size(), 1);
        QCOMPARE(reporter.texts.first(),
                 QStringLiteral("Не удалось загрузить шрифт %1.\nПрограмма повреждена: установите её заново.")
                     .arg(QDir::toNativeSeparators(folder.filePath(QStringLiteral("LiberationSans-Regular.ttf")))));
#endif
    }
};

int main(int argc, char **argv)
{
    app::LabApplication application(argc, argv);
    TestLabApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_lab_application.moc"
