#pragma once

// The bench's seven wires as the bench was laid out, each a path of points in
// bench pixels (the 641 x 473 bench bitmap), written out for the tests that
// judge the drawing: none of them reads the program's own table.

#include <QList>
#include <QPoint>

namespace testing_support {

inline const QList<QList<QPoint>> kBenchWires{
    {{35, 355}, {10, 355}, {10, 295}, {80, 295}, {80, 277}},                   // battery - switch
    {{80, 184}, {80, 133}},                                                    // switch - ammeter
    {{175, 355}, {197, 355}, {197, 439}, {234, 439}},                          // battery - rheostat
    {{327, 439}, {620, 439}, {620, 236}, {560, 236}, {560, 316}, {481, 316}}, // rheostat - lamp
    {{462, 316}, {370, 316}, {370, 236}, {186, 236}, {186, 133}},              // lamp - ammeter
    {{415, 133}, {415, 180}, {370, 180}, {370, 236}},                          // voltmeter - wire 5
    {{521, 133}, {521, 180}, {560, 180}, {560, 316}},                          // voltmeter - wire 4
};

} // namespace testing_support
