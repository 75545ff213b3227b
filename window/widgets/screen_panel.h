#pragma once

#include <QFrame>

// A screen of the window: a plain frame, of its own kind only so that a
// screen reader can be told it is a pane inside the window, not a window
// (the toolkit's frames read as windows, and a reader that takes one for the
// top level finds nothing on it).
class ScreenPanel : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
};
