// Reads and writes numbers as the lab does, from seed files, and prints what
// came out bit for bit: run by two builds (Linux's and Windows'), the two
// transcripts must be the same.
//
//   number_seeds read FILE...    each file's bytes as a typed text (UTF-8, and
//                                Latin-1), read with "," and with "."
//   number_seeds write FILE...   each file as the write fuzzer takes it: 10 bytes
//                                of an extended value, then two doubles and
//                                their quotient
#include "checks/lab_error.h"
#include "checks/number_text.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstring>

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

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || (std::strcmp(argv[1], "read") != 0 && std::strcmp(argv[1], "write") != 0)) {
        std::fprintf(stderr, "usage: number_seeds read|write FILE...\n");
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
        if (reading) {
            read(QString::fromUtf8(bytes), label + " utf-8");
            read(QString::fromLatin1(bytes), label + " latin-1");
        } else {
            write(bytes, label);
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
