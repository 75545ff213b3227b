#pragma once

// What a screen reader meets in the window: names and descriptions of the
// controls whose captions do not say what they are, the bench's click targets
// as a check box and five radio buttons with actions that click them, needles
// that read in divisions, verdicts that say their caption, pictures with their
// words, the sheet's text by line and sentence, and spoken notices of
// verdicts, readings and screens.

#include <QString>

class TForm1;

namespace a11y {

// Call once the window's controls exist, before anything is drawn.
void install(TForm1 *form);

// Call after every bench redraw: the switch's checked state, the chosen
// position and the needles' readings follow what the bench shows, and each
// change is announced.
void benchDrawn(TForm1 *form);

// Has a screen reader speak `message` now, also when it is the same as the
// last one (a verdict repeated by a second check, say).
void announce(TForm1 *form, const QString &message);

} // namespace a11y
