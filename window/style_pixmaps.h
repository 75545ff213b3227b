#pragma once

// The style reads a few pictures of its own while it paints (the group box
// frame), and its reading loads every image plugin installed, to ask each
// whether it knows the format. The lab carries those pictures decoded when
// it was built, and puts them into the pixmap cache under the key the
// style's lookup uses: its first screen then loads no image plugin at all.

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

} // namespace app
