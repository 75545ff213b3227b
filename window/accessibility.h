#pragma once

// What a screen reader meets in the window, as the layout's rows say it:
// names and descriptions of the controls whose captions do not say what they
// are, the bench's click targets as a check box and five buttons with actions
// that click them, needles that read in divisions, verdicts that say their
// caption, pictures with their words.

#include "bench/bench_state.h"

class QWidget;

namespace a11y {

// Call once the window's controls exist, before anything is drawn.
void install(QWidget *form, const bench::BenchState &state);

// Call after every bench redraw: the switch's checked state, the chosen
// position and the needles' readings follow what the bench shows, and each
// change is announced.
void benchDrawn(QWidget *form, const bench::BenchState &state);

} // namespace a11y
