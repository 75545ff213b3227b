// What another client of the display may write on the root window, and what
// the user's environment may hold, read as the lab reads it at start:
// _NET_WORKAREA and _NET_CURRENT_DESKTOP as Xlib hands them over and the
// insets they give fitted to the screen the window is shown on, the
// resource string's Xft.dpi, the toolkit's scale variables, the frame
// extents any client may write on the lab's window, and the error box's rows
// of whatever text a pasted field gives. Nothing may crash, wrap or
// overflow, and every value let through lies within its range.

#include "platform/desktop_values.h"
#include "window/error_text.h"
#include "window/window_scale.h"
#include "fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

QString shown(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex()); }

long pickItem(FuzzedDataProvider &in)
{
    // 32767 and 65535 are the largest position and size workArea lets through; each is listed
    // beside its successor, so both sides of the limit get tried.
    static const long interesting[] = {0, 1, -1, 2147483647, -2147483648L, 4294967295L, 32767, 32768,
                                       65535, 65536, 1073741824, 1024, 768};
    if (in.ConsumeBool())
        return interesting[in.ConsumeIntegralInRange<std::size_t>(0, std::size(interesting) - 1)];
    // Xlib widens 32 bits with their sign; anything else may come from a
    // 64-bit long of another source.
    return in.ConsumeBool() ? long(in.ConsumeIntegral<std::int32_t>()) : in.ConsumeIntegral<long>();
}

void workArea(FuzzedDataProvider &in)
{
    std::vector<long> area(in.ConsumeIntegralInRange<std::size_t>(0, 40));
    for (long &item : area)
        item = pickItem(in);
    std::vector<long> current(in.ConsumeIntegralInRange<std::size_t>(0, 2));
    for (long &item : current)
        item = pickItem(in);
    const std::optional<QRect> work = app::currentWorkArea(area, current);
    const QString detail = QStringLiteral("%1 items, desktop %2").arg(area.size()).arg(current.empty() ? 0 : current[0]);
    if (work) {
        fuzz::require(work->left() >= 0 && work->top() >= 0 && work->left() <= 32767 && work->top() <= 32767
                          && work->width() >= 1 && work->height() >= 1 && work->width() <= 65535
                          && work->height() <= 65535,
                      "a work area out of range let through", detail);
        const std::uint32_t desktop = current.empty() ? 0 : std::uint32_t(current[0]);
        fuzz::require(desktop < area.size() / 4, "a desktop past the list read", detail);
    }
    const QRect output(in.ConsumeIntegralInRange<int>(-40000, 40000), in.ConsumeIntegralInRange<int>(-40000, 40000),
                       in.ConsumeIntegralInRange<int>(0, 40000), in.ConsumeIntegralInRange<int>(0, 40000));
    const QMargins insets = app::workAreaInsets(work, output);
    fuzz::require(insets.left() >= 0 && insets.top() >= 0 && insets.right() >= 0 && insets.bottom() >= 0
                      && insets.left() + insets.right() <= output.width() / 2 + 1
                      && insets.top() + insets.bottom() <= output.height() / 2 + 1,
                  "insets beyond half the output", detail);

    // Carried over to the output as the window is shown on it (after the
    // switch), or any insets another source hands over: what they leave
    // is at least half of it and never empty.
    const QSize target(in.ConsumeIntegralInRange<int>(0, 40000), in.ConsumeIntegralInRange<int>(0, 40000));
    const QMargins given = in.ConsumeBool()
        ? insets
        : QMargins(in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(),
                   in.ConsumeIntegral<int>());
    const QMargins fitted = app::insetsFittedTo(given, target);
    const qint64 leftAcross = qint64(target.width()) - fitted.left() - fitted.right();
    const qint64 leftDown = qint64(target.height()) - fitted.top() - fitted.bottom();
    fuzz::require(fitted.isNull()
                      || (fitted == given && fitted.left() >= 0 && fitted.top() >= 0 && fitted.right() >= 0
                          && fitted.bottom() >= 0 && leftAcross >= target.width() / 2 && leftAcross >= 1
                          && leftDown >= target.height() / 2 && leftDown >= 1),
                  "fitted insets that leave less than half the screen",
                  detail + QStringLiteral(" target %1x%2").arg(target.width()).arg(target.height()));
}

void resources(FuzzedDataProvider &in)
{
    std::string text;
    const int lines = in.ConsumeIntegralInRange<int>(0, 6);
    for (int i = 0; i < lines; ++i) {
        // Random bytes alone would seldom spell the key; giving it to some lines gets the fuzzer
        // to the value behind it, repeated entries included.
        if (in.ConsumeBool())
            text += "Xft.dpi:\t";
        text += in.ConsumeRandomLengthString(40);
        text += '\n';
    }
    const std::optional<double> read = app::xftDpiAsToolkitReads(text);
    const int dpi = app::xftDpi(text);
    const QString detail = shown(QByteArray::fromStdString(text));
    // Zero passes whatever the toolkit reads; any other result must be usable and equal the
    // toolkit's reading exactly, so 96 against 97 fails.
    fuzz::require(dpi == 0 || (app::usableDpi(dpi) && read && *read == dpi), "an unusable Xft.dpi let through",
                  detail);
    if (read && std::isfinite(*read) && std::fabs(*read) < 2147483647.0)
        fuzz::require(*read == std::floor(*read), "Xft.dpi not rounded as the toolkit rounds it", detail);
}

// The checks run one way: a variable reported usable must also parse to a value in range, while a
// refusal passes. The optional is filled even for empty text, so an unset variable is not tried
// here.
void variables(FuzzedDataProvider &in)
{
    const QByteArray text = QByteArray::fromStdString(in.ConsumeRandomLengthString(30));
    const std::optional<QByteArray> set(text);
    const QString detail = shown(text);
    if (app::scaleFactorUsable(set)) {
        const std::optional<double> factor = app::scaleFactorVariable(set);
        fuzz::require(factor && app::usableFactor(*factor), "an unusable QT_SCALE_FACTOR let through", detail);
    }
    if (app::fontDpiUsable(set)) {
        const std::optional<int> dpi = app::fontDpiVariable(set);
        fuzz::require(dpi && app::usableDpi(*dpi), "an unusable QT_FONT_DPI let through", detail);
    }
    (void)app::platformScalingOn(set);
    (void)app::screenFactorsUsable(set);
}

void rows(FuzzedDataProvider &in)
{
    const std::u16string units = [&] {
        std::u16string s(in.ConsumeIntegralInRange<std::size_t>(0, 300), u' ');
        // The two surrogate halves are drawn separately, so pairs, lone halves and reversed halves
        // can all occur.
        static const char16_t interesting[] = {u' ', u'\n', u'\0', u'5', u'\xD83D', u'\xDE00', u'\x7F'};
        for (char16_t &c : s)
            c = in.ConsumeBool() ? interesting[in.ConsumeIntegralInRange<std::size_t>(0, std::size(interesting) - 1)]
                                 : in.ConsumeIntegral<char16_t>();
        return s;
    }();
    const QString text = QString::fromStdU16String(units);
    const qsizetype columns = in.ConsumeIntegralInRange<qsizetype>(-2, 50);
    const std::vector<qsizetype> starts = app::textRows(text, columns);
    const QString detail = QStringLiteral("%1 columns").arg(columns);
    fuzz::require(!starts.empty() && starts.front() == 0, "rows do not start at 0", detail);
    // Widths below 1 count as 1, so -2 and 0 still allow one unit per row.
    const qsizetype most = std::max<qsizetype>(columns, 1);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        // Each row must take at least one unit, so the starts rise strictly and the rows cover the
        // text without gaps. Empty text is the exception, with its single empty row.
        fuzz::require(starts[i] < end || (starts.size() == 1 && text.isEmpty()), "an empty or backward row", detail);
        qsizetype length = end - starts[i];
        const QStringView row = QStringView(text).mid(starts[i], length);
        // Only one trailing unit is forgiven: at 5 columns "hello" with one blank counts 5 and
        // passes, with two blanks it counts 6 and fails.
        if (row.endsWith(u'\n') || row.endsWith(u' '))
            --length; // a line break or a hanging blank ends it
        fuzz::require(length <= most, "a row longer than its columns", detail);
        // A pair needs two units, so at one column it has to be split and the check is waived.
        fuzz::require(!(text[starts[i]].isLowSurrogate() && starts[i] > 0 && text[starts[i] - 1].isHighSurrogate()
                        && most > 1),
                      "a surrogate pair split", detail);
        const QString drawn = app::drawnRow(row);
        for (const QChar c : drawn)
            fuzz::require(c.unicode() >= 0x20 && c.unicode() != 0x7F, "a control character drawn as it is", detail);
    }
}

// Whatever margins the toolkit was told of, the window is placed whole on
// the screen: framed only where the frame and the client fit it together,
// else the client alone, within the available area.
void frameExtents(FuzzedDataProvider &in)
{
    const auto item = [&in] { return int(pickItem(in)); }; // a CARDINAL as the toolkit keeps it, in an int
    const QMargins frame(item(), item(), item(), item());
    const QSize screen(in.ConsumeIntegralInRange<int>(1, 65535), in.ConsumeIntegralInRange<int>(1, 65535));
    const QMargins insets(in.ConsumeIntegralInRange<int>(0, screen.width() / 4),
                          in.ConsumeIntegralInRange<int>(0, screen.height() / 4),
                          in.ConsumeIntegralInRange<int>(0, screen.width() / 4),
                          in.ConsumeIntegralInRange<int>(0, screen.height() / 4));
    static const double scales[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0};
    const double scale = scales[in.ConsumeIntegralInRange<std::size_t>(0, std::size(scales) - 1)];
    const QSize client(in.ConsumeIntegralInRange<int>(1, 4000), in.ConsumeIntegralInRange<int>(1, 4000));
    const app::FramedPlace place = app::placeInFrame(screen, insets, scale, client, frame);
    const QString detail = QStringLiteral("frame %1,%2,%3,%4 screen %5x%6 scale %7")
                               .arg(frame.left()).arg(frame.top()).arg(frame.right()).arg(frame.bottom())
                               .arg(screen.width()).arg(screen.height()).arg(scale);
    // The available area in logical pixels, counted in 64 bits.
    const double left = std::floor(insets.left() / scale);
    const double top = std::floor(insets.top() / scale);
    const double width = (screen.width() - insets.left() - insets.right()) / scale;
    const double height = (screen.height() - insets.top() - insets.bottom()) / scale;
    fuzz::require(place.topLeft.x() >= left && place.topLeft.y() >= top, "placed before the area's edge", detail);
    const std::int64_t outerWidth = place.framed ? std::int64_t(client.width()) + frame.left() + frame.right()
                                                 : client.width();
    const std::int64_t outerHeight = place.framed ? std::int64_t(client.height()) + frame.top() + frame.bottom()
                                                  : client.height();
    if (place.framed) {
        fuzz::require(frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0,
                      "a frame of negative sides taken", detail);
        fuzz::require(outerWidth <= width + 1e-6 && outerHeight <= height + 1e-6, "a frame the area cannot hold taken",
                      detail);
    }
    // Whole on the area wherever it fits, framed or not.
    if (outerWidth <= width && outerHeight <= height)
        fuzz::require(place.topLeft.x() + outerWidth <= left + width + 1 && place.topLeft.y() + outerHeight <= top + height + 1,
                      "the window leaves the area", detail);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
    case 0:
        workArea(in);
        break;
    case 1:
        resources(in);
        break;
    case 2:
        variables(in);
        break;
    case 3:
        frameExtents(in);
        break;
    default:
        rows(in);
        break;
    }
    return 0;
}
