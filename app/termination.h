#pragma once

class QWidget;

namespace app {

// SIGTERM, SIGINT and SIGHUP close `window` through its normal close path, so
// the display mode is restored as after "Закрыть". The signal only writes to a
// pipe; the close happens on the event loop (also inside a needle's pause).
void closeOnTerminationSignals(QWidget *window);

} // namespace app
