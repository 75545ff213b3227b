// The error box's icons as the lab gives them: on a desktop whose icon theme
// is hicolor alone they are the toolkit's own, pixel for pixel, box and all;
// where the theme has icons of its own, the theme's are shown. Run headless
// and on the private X server, where the OK button has its icon.
#include "window/style_pixmaps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Goes through QIcon at a fixed size, so the same call on two styles gives images that can be
// compared pixel by pixel.
QImage iconImage(QStyle *style, QStyle::StandardPixmap which, int size)
{
    return style->standardIcon(which).pixmap(size).toImage();
}

// The box as a pupil meets it, drawn off the screen.
QImage boxImage()
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ohmlab"),
                    QStringLiteral("'0,5x' is not a valid floating point value."), QMessageBox::Ok);
    // Shown without exec(), which would block waiting for an answer; the events are then processed
    // so that the box is laid out and polished before it is grabbed.
    box.show();
    QCoreApplication::processEvents();
    return box.grab().toImage();
}

void writeIcon(const QString &path, int size, QColor colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    // QImage::save does not create missing folders, so the icon's parent path is made first.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(image.save(path, "PNG"));
}

} // namespace

// The style, the theme name and the theme search paths belong to the whole application, so each
// test that changes one puts it back before its own comparisons: a failing check returns at once
// and would leave the change to the tests after it.
class TestOwnIcons : public QObject {
    Q_OBJECT

    QStringList searchPaths;

private slots:
    void initTestCase()
    {
        // Kept so that theThemesOwnKept can restore them after pointing the search at its own
        // folder.
        searchPaths = QIcon::themeSearchPaths();
        QIcon::setThemeName(QStringLiteral("hicolor"));
        app::useOwnIcons();
        QVERIFY(dynamic_cast<app::OwnIconsStyle *>(QApplication::style()));
    }

    void asTheToolkitsOnHicolor_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("size");
        for (const int size : {16, 32, 48, 64})
            QTest::addRow("OK button, %d px", size) << int(QStyle::SP_DialogOkButton) << size;
        for (const int size : {32, 48})
            QTest::addRow("error, %d px", size) << int(QStyle::SP_MessageBoxCritical) << size;
    }
    void asTheToolkitsOnHicolor()
    {
        QFETCH(int, which);
        QFETCH(int, size);
        // A plain Fusion style that is never installed in the application, so it can serve as the
        // reference beside the installed one.
        const std::unique_ptr<QStyle> toolkits(QStyleFactory::create(QStringLiteral("fusion")));
        const auto sp = QStyle::StandardPixmap(which);
        const QImage want = iconImage(toolkits.get(), sp, size);
        // Two null images compare equal, so without this check the comparison below could pass
        // with nothing drawn.
        QVERIFY(!want.isNull());
        QVERIFY(iconImage(QApplication::style(), sp, size) == want);
    }

    void boxAsTheToolkitsOnHicolor()
    {
        const QImage own = boxImage();
        // setStyle takes ownership of the new style and deletes the one before it, so the lab's
        // style has to be installed afresh below.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
        const QImage toolkits = boxImage();
        app::useOwnIcons();
        QCOMPARE(own.size(), toolkits.size());
        QVERIFY(own == toolkits);
    }

    void theThemesOwnKept()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString theme = dir.filePath(QStringLiteral("testing"));
        QVERIFY(QDir().mkpath(theme));
        QFile index(theme + QStringLiteral("/index.theme"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Testing\nDirectories=16x16/actions,32x32/status\n\n"
                    "[16x16/actions]\nSize=16\nType=Fixed\n\n[32x32/status]\nSize=32\nType=Fixed\n");
        // Closing flushes the index to disk before the theme is looked up.
        index.close();
        // Flat magenta and cyan tell a theme icon from a drawn one, and the two icons from each
        // other.
        writeIcon(theme + QStringLiteral("/16x16/actions/dialog-ok.png"), 16, QColor(255, 0, 255));
        writeIcon(theme + QStringLiteral("/32x32/status/dialog-error.png"), 32, QColor(0, 255, 255));
        QIcon::setThemeSearchPaths({dir.path()});
        QIcon::setThemeName(QStringLiteral("testing"));

        const QImage ok = iconImage(QApplication::style(), QStyle::SP_DialogOkButton, 16);
        const QImage error = iconImage(QApplication::style(), QStyle::SP_MessageBoxCritical, 32);
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Ohmlab"), QStringLiteral("x"), QMessageBox::Ok);
        const QImage boxIcon = box.iconPixmap().toImage();
        // Buttons carry icons where the platform says they do (on X, not headless).
        const bool buttonsHaveIcons = QApplication::style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons);
        const QImage buttonIcon = box.button(QMessageBox::Ok)->icon().pixmap(16).toImage();

        // The images are already taken, so the theme can be reset before the first check.
        QIcon::setThemeName(QStringLiteral("hicolor"));
        QIcon::setThemeSearchPaths(searchPaths);
        QCOMPARE(ok.pixelColor(8, 8), QColor(255, 0, 255));
        QCOMPARE(error.pixelColor(16, 16), QColor(0, 255, 255));
        // The style chooses this icon's size, so the centre is computed: (16, 16) for a 32 pixel
        // image.
        QCOMPARE(boxIcon.pixelColor(boxIcon.width() / 2, boxIcon.height() / 2), QColor(0, 255, 255));
        if (buttonsHaveIcons)
            QCOMPARE(buttonIcon.pixelColor(8, 8), QColor(255, 0, 255));
    }
};

// Creates the QApplication that styles, pixmaps and message boxes need before the test object
// runs.
QTEST_MAIN(TestOwnIcons)
#include "test_own_icons.moc"
