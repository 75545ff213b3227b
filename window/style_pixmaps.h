#pragma once

// The style reads a few pictures of its own while it paints (the group box
// frame), and its reading loads every image plugin installed, to ask each
// whether it knows the format. The lab carries those pictures decoded when
// it was built, and puts them into the pixmap cache under the key the
// style's lookup uses: its first screen then loads no image plugin at all.

#include <QProxyStyle>
#include <QString>
#include <QStringList>

namespace app {

// The style's pictures (their paths in the toolkit's resources) that the lab
// carries decoded.
QStringList stylePictures();

// The pixmap cache's key for the picture at `path` as QPixmap(path) looks it
// up; empty where there is no such file.
QString pixmapCacheKey(const QString &path);

// Puts each of stylePictures() into the pixmap cache, where the toolkit still
// carries the same coded picture; any other is left for the style to read
// as before.
void warmStylePixmaps();

// The style's icons of the error box, its own and its OK button's, where
// the desktop's icon theme has none of its own (no theme, or hicolor alone):
// made from the pixels the lab carries, as the style would make them from
// its pictures, without looking through the theme's index or loading an
// image plugin. Any other icon, and those where a theme is set, are the
// style's.
class OwnIconsStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

// Gives the application the OwnIconsStyle over the style it has.
void useOwnIcons();

} // namespace app
