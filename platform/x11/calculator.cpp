/*
 * Starts the calculator that findCalculator names, detached from the lab's own process.
 */
#include "platform/calculator.h"

#include <QProcess>

namespace app {

void launchCalculator()
{
    const QString program = findCalculator(qEnvironmentVariable("PATH"));
    if (!program.isEmpty())
        QProcess::startDetached(program, {});
}

} // namespace app
