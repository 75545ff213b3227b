/*
 * Checks checks::filterTyped from two sides: single characters against a given field text, and
 * whole key sequences replayed through typeInto, which feeds each answer back into the text. In
 * both, a null QChar means the key is refused, and a backspace comes back unchanged for the caller
 * to carry out. The rows fix that only the digits 0 to 9, backspace and one comma get through,
 * with a full stop turned into a comma.
 */
#include "checks/entry_filter.h"

#include <QTest>

namespace {

// Types `keys` at the end of `text`, as a pupil would with the caret at the end.
QString typeInto(QString text, const QString &keys)
{
    for (const QChar key : keys) {
        // The filter sees the text as earlier keys left it. With "0,\b,5" the backspace brings the
        // text back to "0", so the second comma is accepted and the result is "0,5".
        const QChar received = checks::filterTyped(key, text);
        if (received.isNull())
            continue;
        // Backspace is accepted in an empty field too; chop(1) then leaves the text empty.
        if (received == u'\b')
            text.chop(1);
        else
            text += received;
    }
    return text;
}

} // namespace

class TestEntryFilter : public QObject {
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
    void typing_data();
    void typing();
};

void TestEntryFilter::rule_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QChar>("received");

    // A default-constructed QChar is U+0000, the value isNull() tests for in typeInto.
    const QChar discarded;
    QTest::newRow("digit 0") << "" << QChar(u'0') << QChar(u'0');
    QTest::newRow("digit 9") << "12" << QChar(u'9') << QChar(u'9');
    QTest::newRow("digit after comma") << "0," << QChar(u'5') << QChar(u'5');
    QTest::newRow("backspace") << "1,5" << QChar(u'\b') << QChar(u'\b');
    QTest::newRow("backspace in empty field") << "" << QChar(u'\b') << QChar(u'\b');
    QTest::newRow("comma into empty field") << "" << QChar(u',') << QChar(u',');
    QTest::newRow("comma after digit") << "5" << QChar(u',') << QChar(u',');
    QTest::newRow("full stop becomes comma") << "1" << QChar(u'.') << QChar(u',');
    QTest::newRow("second comma") << "1,5" << QChar(u',') << discarded;
    QTest::newRow("full stop after comma") << "1,5" << QChar(u'.') << discarded;
    QTest::newRow("comma anywhere blocks") << ",12" << QChar(u',') << discarded;
    QTest::newRow("pasted comma blocks") << "ab,c" << QChar(u'.') << discarded;
    // Only a comma already in the field blocks another; a full stop there does not count, although
    // a typed one is converted.
    QTest::newRow("full stop in field is no comma") << "1.5" << QChar(u',') << QChar(u',');
    QTest::newRow("Latin letter") << "" << QChar(u'a') << discarded;
    QTest::newRow("letter e") << "1" << QChar(u'e') << discarded;
    QTest::newRow("letter E") << "1" << QChar(u'E') << discarded;
    QTest::newRow("Cyrillic letter") << "" << QChar(u'ж') << discarded;
    QTest::newRow("Cyrillic capital") << "" << QChar(u'Б') << discarded;
    QTest::newRow("blank") << "1" << QChar(u' ') << discarded;
    QTest::newRow("plus") << "" << QChar(u'+') << discarded;
    QTest::newRow("minus") << "" << QChar(u'-') << discarded;
    QTest::newRow("Enter") << "20" << QChar(u'\r') << discarded;
    QTest::newRow("Escape") << "20" << QChar(u'\x1B') << discarded;
    QTest::newRow("tab") << "20" << QChar(u'\t') << discarded;
    QTest::newRow("NUL") << "" << QChar(u'\0') << discarded;
    QTest::newRow("Ctrl+V") << "" << QChar(u'\x16') << discarded;
    QTest::newRow("Ctrl+Z") << "" << QChar(u'\x1A') << discarded;
    QTest::newRow("DEL") << "" << QChar(u'\x7F') << discarded;
    QTest::newRow("no-break space") << "" << QChar(u'\u00A0') << discarded;
    QTest::newRow("Arabic comma") << "" << QChar(u'\u066B') << discarded;
    // QChar::isDigit() is true for U+FF15, so this row fails if the filter accepts any Unicode
    // decimal digit.
    QTest::newRow("fullwidth digit") << "" << QChar(u'\uFF15') << discarded;
    QTest::newRow("superscript two") << "" << QChar(u'\u00B2') << discarded;
}

void TestEntryFilter::rule()
{
    QFETCH(QString, field);
    QFETCH(QChar, typed);
    QFETCH(QChar, received);
    QCOMPARE(checks::filterTyped(typed, field), received);
}

void TestEntryFilter::typing_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("result");

    QTest::newRow("full stop") << "" << "1.5" << "1,5";
    // Refusing the second comma must not stop the sequence: the text stays "1," and the 5 is still
    // appended.
    QTest::newRow("two commas") << "" << "1,,5" << "1,5";
    QTest::newRow("full stop into 1,5") << "1,5" << "." << "1,5";
    QTest::newRow("comma first") << "" << ",5" << ",5";
    QTest::newRow("comma last") << "" << "5," << "5,";
    QTest::newRow("comma again after backspace") << "" << "0,\b,5" << "0,5";
    QTest::newRow("leading zeros") << "" << "007" << "007";
    // The minus, e, blank, plus and x each return null, leaving 1 and 2 to join up.
    QTest::newRow("letters and signs dropped") << "" << "-1e 2+x" << "12";
}

void TestEntryFilter::typing()
{
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, result);
    QCOMPARE(typeInto(start, keys), result);
}

QTEST_GUILESS_MAIN(TestEntryFilter)
#include "test_entry_filter.moc"
