// Reads and writes numbers as the lab does, from seed files, and prints what
// came out bit for bit: run by two builds (Linux's and Windows'), the two
// transcripts must be the same.
//
//   number_seeds read FILE...    each file's bytes as a typed text (UTF-8, and
//                                Latin-1), read with "," and with "."
//   number_seeds write FILE...   each file as the write fuzzer takes it: 10 bytes
//                                of an extended value, then two doubles and
//                                their quotient
//   number_seeds pairs FILE...   each line "current;voltage": the resistance
//                                the check wants for them
//   number_seeds random COUNT    as many pairs of typed texts, drawn from a
//                                fixed seed, the same on every system
#include "checks/answers.h"
#include "checks/lab_error.h"
#include "checks/number_text.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

QByteArray hex(const void *data, int size)
{
    return QByteArray(static_cast<const char *>(data), size).toHex();
}

QByteArray extendedBits(long double x)
{
    return hex(&x, 10); // the value's 80 bits, not the padding
}

void line(const QByteArray &text)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fputc('\n', stdout);
}

void read(const QString &text, const QByteArray &label)
{
    for (const QChar separator : {QChar(u','), QChar(u'.')}) {
        long double extended = 0;
        const bool ok = checks::readExtended(text, extended, separator);
        QByteArray out = label + " '" + QByteArray(1, char(separator.unicode())) + "' extended "
            + (ok ? extendedBits(extended) : QByteArray("no"));
        try {
            const double d = checks::readNumber(text, separator);
            out += " double " + hex(&d, 8) + " " + checks::writeNumber(d, separator).toUtf8();
        } catch (const checks::LabError &e) {
            out += " error " + e.message().toUtf8().toHex();
        }
        line(out);
    }
}

void write(const QByteArray &bytes, const QByteArray &label)
{
    qsizetype at = 0;
    if (bytes.size() >= 10) {
        long double x = 0;
        std::memcpy(&x, bytes.constData(), 10);
        line(label + " extended " + checks::writeNumber(x).toUtf8());
        at = 10;
    }
    if (bytes.size() - at >= 16) {
        double u = 0;
        double i = 0;
        std::memcpy(&u, bytes.constData() + at, 8);
        std::memcpy(&i, bytes.constData() + at + 8, 8);
        QByteArray out = label + " u " + checks::writeNumber(u).toUtf8() + " i " + checks::writeNumber(i).toUtf8();
        try {
            const long double q = checks::divide(u, i);
            out += " u/i " + extendedBits(q) + " " + checks::writeNumber(q).toUtf8();
        } catch (const checks::LabError &e) {
            out += " error " + e.message().toUtf8();
        }
        line(out);
    } else if (bytes.size() - at >= 8) {
        double d = 0;
        std::memcpy(&d, bytes.constData() + at, 8);
        line(label + " double " + checks::writeNumber(d).toUtf8());
    }
}

void pair(const QString &current, const QString &voltage)
{
    QByteArray out = current.toUtf8() + ";" + voltage.toUtf8() + " -> ";
    try {
        out += checks::quotientText(current, voltage).toUtf8();
    } catch (const checks::LabError &e) {
        out += "error " + e.message().toUtf8();
    }
    line(out);
}

// A typed number: digits, maybe a separator among them, maybe an exponent;
// from a few digits to long strings whose reading must round once.
QString randomText(std::mt19937 &random)
{
    QString text;
    if (random() % 8 == 0)
        text += u'-';
    const int digits = 1 + int(random() % (random() % 4 == 0 ? 40 : 16));
    const int point = int(random() % (digits + 2)); // beyond the last: none
    for (int k = 0; k < digits; ++k) {
        if (k == point)
            text += u',';
        text += QChar(u'0' + int(random() % 10));
    }
    if (random() % 3 == 0)
        text += QStringLiteral("E%1").arg(int(random() % 700) - 350);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    const auto is = [&](const char *mode) { return argc >= 2 && std::strcmp(argv[1], mode) == 0; };
    if (is("random") && argc == 3) {
        std::mt19937 random(20270101);
        for (long k = std::strtol(argv[2], nullptr, 10); k > 0; --k) {
            const QString current = randomText(random);
            pair(current, randomText(random));
        }
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!is("read") && !is("write") && !is("pairs")) {
        std::fprintf(stderr, "usage: number_seeds read|write|pairs FILE... | random COUNT\n");
        return 2;
    }
    const bool reading = std::strcmp(argv[1], "read") == 0;
    for (int k = 2; k < argc; ++k) {
        QFile file(QString::fromLocal8Bit(argv[k]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "number_seeds: cannot read %s\n", argv[k]);
            return 1;
        }
        const QByteArray bytes = file.readAll();
        const QByteArray label = QFileInfo(file.fileName()).fileName().toUtf8();
        if (is("pairs")) {
            for (const QByteArray &text : bytes.split('\n')) {
                const QList<QByteArray> parts = text.trimmed().split(';');
                if (parts.size() == 2)
                    pair(QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]));
            }
        } else if (reading) {
            read(QString::fromUtf8(bytes), label + " utf-8");
            read(QString::fromLatin1(bytes), label + " latin-1");
        } else {
            write(bytes, label);
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
