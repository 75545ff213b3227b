// Typing into a simulated answer field: whatever is typed, with backspace, the
// Delete key, caret moves and selections in between, only digits and at most one
// comma ever enter, and each character gets exactly what the rule says.

#include "checks/entry_filter.h"
#include "fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>

#include <cstdint>
#include <vector>

namespace {

QChar pickTyped(FuzzedDataProvider &in)
{
    static const char16_t interesting[] = {u'0', u'5', u'9', u'.', u',', u'\b', u'\r', u'\x1B',
                                           u' ', u'-', u'+', u'e', u'E', u'a', u'ж', u'\u00A0',
                                           u'\uFF0C', u'\uFF0E', u'\u066B'};
    if (in.ConsumeBool())
        return QChar(interesting[in.ConsumeIntegralInRange<std::size_t>(0, std::size(interesting) - 1)]);
    return QChar(in.ConsumeIntegral<char16_t>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);

    // The field starts with any text but a comma (pasted, say).
    QString field;
    std::vector<bool> typedHere; // which characters came in by typing
    const int start = in.ConsumeIntegralInRange(0, 12);
    for (int k = 0; k < start; ++k) {
        const QChar c(in.ConsumeIntegral<char16_t>());
        if (c != u',') {
            field += c;
            typedHere.push_back(false);
        }
    }
    qsizetype caret = field.size();
    qsizetype anchor = caret; // selection is [min(anchor, caret), max(...))

    while (in.remaining_bytes() > 0) {
        const int action = in.ConsumeIntegralInRange(0, 9);
        const qsizetype from = std::min(anchor, caret);
        const qsizetype to = std::max(anchor, caret);
        if (action == 0) { // move the caret, dropping the selection
            caret = anchor = in.ConsumeIntegralInRange<qsizetype>(0, field.size());
            continue;
        }
        if (action == 1) { // select with Shift
            caret = in.ConsumeIntegralInRange<qsizetype>(0, field.size());
            continue;
        }
        if (action == 2) { // the Delete key: no character, never filtered
            if (from != to) {
                field.remove(from, to - from);
                typedHere.erase(typedHere.begin() + from, typedHere.begin() + to);
            } else if (caret < field.size()) {
                field.remove(caret, 1);
                typedHere.erase(typedHere.begin() + caret);
            }
            caret = anchor = from;
            continue;
        }

        const QChar typed = pickTyped(in);
        const QChar received = checks::filterTyped(typed, field);
        const char16_t t = typed.unicode();
        QChar expected;
        if (t == u'\b' || (t >= u'0' && t <= u'9'))
            expected = typed;
        else if ((t == u'.' || t == u',') && !field.contains(u','))
            expected = QChar(u',');
        fuzz::require(received == expected, "the rule gave another character",
                      field + QStringLiteral(" <- ") + QString(typed));
        if (received.isNull())
            continue;

        if (received == u'\b') {
            if (from != to) {
                field.remove(from, to - from);
                typedHere.erase(typedHere.begin() + from, typedHere.begin() + to);
                caret = anchor = from;
            } else if (caret > 0) {
                --caret;
                field.remove(caret, 1);
                typedHere.erase(typedHere.begin() + caret);
                anchor = caret;
            }
        } else {
            field.remove(from, to - from);
            typedHere.erase(typedHere.begin() + from, typedHere.begin() + to);
            field.insert(from, received);
            typedHere.insert(typedHere.begin() + from, true);
            caret = anchor = from + 1;
        }

        fuzz::require(field.count(u',') <= 1, "a second comma was typed in", field);
        for (qsizetype k = 0; k < field.size(); ++k) {
            const char16_t c = field[k].unicode();
            fuzz::require(!typedHere[std::size_t(k)] || c == u',' || (c >= u'0' && c <= u'9'),
                          "something other than a digit or comma was typed in", field);
        }
    }
    return 0;
}
