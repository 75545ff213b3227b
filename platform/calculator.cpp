/*
 * Tries a fixed list of program names against the given directories and returns the first match's
 * path.
 */
#include "platform/calculator.h"

#include <QDir>
#include <QStandardPaths>

namespace app {

const QStringList &calculatorCandidates()
{
    static const QStringList names{
        QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),    QStringLiteral("mate-calc"),
        QStringLiteral("galculator"),       QStringLiteral("qalculate-gtk"), QStringLiteral("qalculate-qt"),
        QStringLiteral("xfce4-calculator"), QStringLiteral("lxqt-calculator"), QStringLiteral("xcalc"),
    };
    return names;
}

QString findCalculator(const QString &searchPath)
{
    const QStringList dirs = searchPath.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    // With no directories, findExecutable() would search the process's own PATH instead.
    if (dirs.isEmpty())
        return {};
    // Name order outranks directory order: kcalc in the last directory beats xcalc in the first.
    for (const QString &name : calculatorCandidates()) {
        const QString found = QStandardPaths::findExecutable(name, dirs);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

} // namespace app
