#include "platform/termination.h"

// Windows ends a program with messages to its window, which Qt turns into a
// close already: nothing to watch here.

namespace app {

void closeOnTerminationSignals(QWidget *) {}
void closeWhenDestroyedFromOutside(QWidget *) {}

} // namespace app
