// The style's own pictures, put into the pixmap cache ahead of its painting:
// under the key its own lookup uses, with the pixels its own reading gives.
#include "window/style_pixmaps.h"

#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QTest>

class TestStylePixmaps : public QObject {
    Q_OBJECT

private slots:
    void init() { QPixmapCache::clear(); }

    void stylePicturesExist()
    {
        QVERIFY(!app::stylePictures().isEmpty());
        for (const QString &path : app::stylePictures())
            QVERIFY2(!app::pixmapCacheKey(path).isEmpty(), qPrintable(path));
    }

    // The key is the one QPixmap's own loading stores under.
    void keyIsTheToolkits()
    {
        for (const QString &path : app::stylePictures()) {
            const QString key = app::pixmapCacheKey(path);
            QVERIFY(!QPixmapCache::find(key, nullptr));
            const QPixmap loaded(path);
            QVERIFY(!loaded.isNull());
            QPixmap found;
            QVERIFY2(QPixmapCache::find(key, &found), qPrintable(key));
            QCOMPARE(found.cacheKey(), loaded.cacheKey());
        }
    }

    // What the style then gets equals what it would have read itself.
    void pixelsAreTheToolkits()
    {
        app::warmStylePixmaps();
        for (const QString &path : app::stylePictures()) {
            const QPixmap warmed(path);
            QPixmapCache::clear();
            const QImage ownRead = QImageReader(path).read(); // the format guessed, as the style reads it
            QVERIFY(!ownRead.isNull());
            const QImage expected = QPixmap::fromImage(ownRead).toImage();
            QCOMPARE(warmed.toImage().format(), expected.format());
            QVERIFY(warmed.toImage() == expected);
        }
    }

    void missingFileHasNoKey() { QCOMPARE(app::pixmapCacheKey(QStringLiteral(":/no/such/picture.png")), QString()); }

    // The group box frame, which the lab's first screen draws, is among them.
    void groupBoxFrameCarried()
    {
        QVERIFY(app::stylePictures().contains(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png")));
    }
};

QTEST_MAIN(TestStylePixmaps)
#include "test_style_pixmaps.moc"
