#pragma once

// The bench as a screen reader says it: what it shows now, and what a click
// on it has changed. Built from the bench's own tables, so that the words
// follow the drawing.

#include <QString>

#include <array>

namespace bench {

// What the bench shows: the drawn switch and lit position, the needles'
// readings in divisions (ammeter, voltmeter).
struct BenchView {
    bool switchOn = false;
    int position = 0; // 0..4
    std::array<int, 2> divisions{0, 0};
};

// "0313": the rheostat display's four digits at a position.
QString displayDigits(int position);

// "Положение реостата 3" for position 2: the positions count from 1, as the
// pupil meets them from left to right.
QString positionName(int position);

// "Амперметр: 15 делений. Вольтметр: 15 делений."
QString readingsText(const BenchView &view);

// Facts a control already says of itself are left out of its description.
enum class Omit { Nothing, Switch, Position };

// The whole present state: switch, position, display, lamp and readings.
QString stateText(const BenchView &view, Omit omit = Omit::Nothing);

// What a finished click on the bench made of `before`: the switch closed or
// opened with the lamp and the readings; a position chosen with its display,
// and the switch's opening when the choice opened it.
QString switchClickedText(const BenchView &after);
QString positionChosenText(const BenchView &before, const BenchView &after);

} // namespace bench
