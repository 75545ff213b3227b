#pragma once

// The words printed in the page pictures: the title lettering (Image1) and the
// procedure sheet (Image3). The artwork generator draws them from here and
// the window hands the same words to assistive technology.
//
// Sheet markup: '*' switches italics on and off; "{U/I}" is the fraction U
// over I. A line that ends in '-' breaks its last word there.

#include <QString>

namespace bench {

inline constexpr const char *kTitleLines[3] = {
    "Измерение сопротивления",
    "с помощью амперметра и",
    "вольтметра",
};

struct PrintedLine {
    const char *text;
    bool startsParagraph;
};

// The sheet's lines in reading order: the right column beside the diagram
// (lines 3..9) reads before the full-width lines under it.
inline constexpr PrintedLine kSheetLines[15] = {
    {"*Цель работы*: научиться измерять сопротивление проводника при помощи ам-", true},
    {"перметра и вольтметра. Убедиться на опыте, что сопротивление проводника не за-", false},
    {"висит от силы тока в нем и напряжения на его концах.", false},

    {"Рассмотрим проводник с сопротивле-", true},
    {"нием *R*, по которому течет ток *I*, а напря-", false},
    {"жение на его концах *U*. В нашей лабора-", false},
    {"торной работе это реализовано на следую-", false},
    {"щей схеме:", false},
    {"Реостат на схеме позволяет изменять", true},
    {"силу тока в цепи. Из закона Ома из-", false},

    {"вестно, что *R* = {U/I}, причем *R* = const не зависит от силы тока и напряжения.", false},
    {"Проверим это на опыте.", true},
    {"*Пример выполнения работы.*", true},

    {"Итак, мы действительно убедились, что сопротивление проводника постоянно", true},
    {"и не зависит от силы текущего по нему тока и напряжения на его концах.", false},
};

// The circuit diagram stands beside the lines that introduce it; its words
// are read after this many lines.
inline constexpr int kSheetLinesBeforeDiagram = 8;

// The example table comes after this many lines.
inline constexpr int kSheetLinesBeforeTable = 13;

// Header row, then the two rows of measurements.
inline constexpr const char *kSheetTable[3][4] = {
    {"N", "*I*, А", "*U*, В", "*R*, Ом"},
    {"1", "0,1", "2", "20"},
    {"2", "0,15", "3", "20"},
};

// The circuit diagram (Img_sh1, and the sheet's copy of it) in words: what is
// joined to what, and where the meters stand.
inline constexpr const char *kCircuitWords =
    "Схема цепи: источник тока, ключ, амперметр, лампа и реостат соединены последовательно в одну "
    "замкнутую цепь. Источник тока внизу слева, ключ в левом проводе, в верхнем проводе амперметр и за "
    "ним лампа, в нижнем проводе реостат. Вольтметр подключён параллельно лампе: он стоит над лампой и "
    "соединён с цепью в двух узлах, по обе стороны от лампы.";
// What the sheet's copy adds.
inline constexpr const char *kSheetDiagramWords = "Рядом с лампой буква R.";

// The title's three lines, one a line.
QString titleText();

// The sheet's words as plain text: one paragraph a line, hyphenated words
// joined, italics dropped, the fraction written U/I, the diagram's words a
// line of their own, the table one row a line with its cells separated by "; ".
QString sheetText();

} // namespace bench
