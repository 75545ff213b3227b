#pragma once

// Tells a screen reader that a control shown again is visible.
//
// The toolkit tells the reader only that a shown control is "showing"; a
// reader that read the control while it was hidden (a review of the window
// walks every screen) keeps "not visible" for it and later finds the shown
// screen empty. On AT-SPI this sends the missing "visible" change itself;
// where the reader asks afresh each time it does nothing.

class QWidget;

namespace a11y {

void tellVisible(QWidget *shown);

} // namespace a11y
