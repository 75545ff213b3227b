#pragma once

// What a screen reader meets in the window, as the layout's rows say it:
// names and descriptions of the controls whose captions do not say what they
// are, the bench's click targets as a check box and five radio buttons with
// actions that click them, each describing the rest of the bench as drawn,
// needles that read in divisions on a scale told as printed, the bench's
// state and scales as text for a review, verdicts that say their caption,
// pictures with their words, the sheet as a document read by line and
// sentence, answer fields whose value is said whole, screens as panes, and
// spoken notices of verdicts, answered bench clicks, resets and screens.

#include "bench/bench_state.h"

#include <QString>

#include <functional>

class QWidget;

namespace a11y {

// Call once the window's controls exist, before anything is drawn. `clock`
// is the window's millisecond clock, which tells a screen reader's second
// click from a new one.
void install(QWidget *form, const bench::BenchState &state, std::function<quint32()> clock);

// Call after every bench redraw: the switch's checked state, the chosen
// position and the needles' readings follow what the bench shows, and each
// change is announced. Returns the position the bench shows.
int benchDrawn(QWidget *form, const bench::BenchState &state);

// Call when a click on the bench has come to rest (and was not overtaken by a
// newer one): what it did is spoken, a position's choice also when nothing
// changed, and a switch that the choice opened.
enum class BenchClick { Switch, Position };
void benchClickAnswered(QWidget *form, BenchClick click);

// Spoken when the pupil empties a group of answers.
inline constexpr const char *kQuizCleared = "Ответы о приборах стёрты.";
inline constexpr const char *kResistanceCleared = "Ответы о сопротивлении лампы стёрты.";
// Spoken when "Проверить" finds the current or the voltage not given.
inline constexpr const char *kNothingToCheck = "Проверять нечего: не введены сила тока или напряжение.";

// Has a screen reader speak `message` now, also when it is the same as the
// last one (a verdict repeated by a second check, say).
void announce(QWidget *form, const QString &message);

} // namespace a11y
