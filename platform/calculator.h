#pragma once

#include <QString>
#include <QStringList>

namespace app {

// Desktop calculators looked for on PATH, in order of preference.
const QStringList &calculatorCandidates();

// The first installed calculator found in `searchPath` (PATH's form), or empty.
QString findCalculator(const QString &searchPath);

// Starts the system calculator detached, without arguments and without a
// shell; nothing is reported when none can be started. On Windows it is
// calc.exe through the shell's default verb (win/calculator_win.cpp, kept
// free of Qt), elsewhere the first of calculatorCandidates() on PATH.
void launchCalculator();

} // namespace app
