/*
 * Builds two display strings from their arguments alone, keeping no state.
 */
#include "app/error_text.h"

#include <QFileInfo>

namespace app {

QString errorBoxText(const QString &message)
{
    // back() needs a non-empty string; "Done!" gains no stop, as "!" sorts before ".".
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QString titleFromExecutable(const QString &fileName)
{
    QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // A leading dot, as in ".lab", leaves an empty title.
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

} // namespace app
