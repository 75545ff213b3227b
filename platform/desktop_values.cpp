#include "platform/desktop_values.h"

#include <QString>
#include <QList>
#include <QStringView>

#include <cmath>
#include <cstdint>

namespace app {

namespace {

// X11 places windows at 16-bit signed positions and sizes them in 16 bits
// unsigned: a rectangle beyond that is no part of any screen.
constexpr std::uint32_t kMostPosition = 32767;
constexpr std::uint32_t kMostSize = 65535;

// A CARDINAL as the server sent it: Xlib widens the 32 bits with their sign.
std::uint32_t cardinal(long item) { return static_cast<std::uint32_t>(static_cast<unsigned long>(item)); }

// The toolkit's rounding of a double to int, where it is defined.
std::optional<int> roundedAsToolkit(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double halfAway = value >= 0.0 ? value + 0.5 : value - 0.5;
    if (halfAway >= 2147483648.0 || halfAway <= -2147483649.0)
        return std::nullopt;
    return int(halfAway);
}

} // namespace

bool usableFactor(double factor)
{
    return std::isfinite(factor) && factor >= kLeastUsableFactor && factor <= kMostUsableFactor;
}

bool usableDpi(double dpi) { return std::isfinite(dpi) && usableFactor(dpi / kBaseDpi); }

std::optional<QRect> currentWorkArea(std::span<const long> workArea, std::span<const long> currentDesktop)
{
    const std::uint32_t desktop = currentDesktop.empty() ? 0 : cardinal(currentDesktop.front());
    // Four items a desktop; counted so that nothing can wrap.
    if (desktop >= workArea.size() / 4)
        return std::nullopt;
    const std::span<const long> items = workArea.subspan(std::size_t(desktop) * 4, 4);
    const std::uint32_t x = cardinal(items[0]);
    const std::uint32_t y = cardinal(items[1]);
    const std::uint32_t w = cardinal(items[2]);
    const std::uint32_t h = cardinal(items[3]);
    if (x > kMostPosition || y > kMostPosition || w == 0 || h == 0 || w > kMostSize || h > kMostSize)
        return std::nullopt;
    return QRect(int(x), int(y), int(w), int(h));
}

QMargins workAreaInsets(const std::optional<QRect> &work, QRect output)
{
    if (!work || output.isEmpty())
        return {};
    const QRect inside = work->intersected(output);
    // Half of a one-pixel side is nothing: an area that misses the output
    // altogether must not pass as covering half of it.
    if (inside.isEmpty() || inside.width() < output.width() / 2 || inside.height() < output.height() / 2)
        return {};
    return {inside.left() - output.left(), inside.top() - output.top(), output.right() - inside.right(),
            output.bottom() - inside.bottom()};
}

QMargins insetsFittedTo(QMargins insets, QSize target)
{
    // Counted in 64 bits: insets of any int must not wrap.
    const qint64 across = qint64(insets.left()) + insets.right();
    const qint64 down = qint64(insets.top()) + insets.bottom();
    if (target.isEmpty() || insets.left() < 0 || insets.top() < 0 || insets.right() < 0 || insets.bottom() < 0
        || target.width() - across < target.width() / 2 || target.height() - down < target.height() / 2
        || target.width() - across < 1 || target.height() - down < 1)
        return {};
    return insets;
}

bool windowManagerLive(std::optional<unsigned long> named, std::optional<unsigned long> itsOwn)
{
    return named && *named != 0 && itsOwn && *itsOwn == *named;
}

std::optional<double> xftDpiAsToolkitReads(std::string_view resources)
{
    constexpr std::string_view key = "Xft.dpi:\t";
    std::optional<double> found;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
        if (!line.starts_with(key))
            continue;
        const QByteArray value(line.data() + key.size(), qsizetype(line.size() - key.size()));
        bool ok = false;
        const int whole = value.toInt(&ok);
        if (ok) {
            found = whole; // the last one counts, as it does for the toolkit
            continue;
        }
        // Some desktops write a fraction; the toolkit rounds it.
        const double decimal = value.toDouble(&ok);
        if (ok) {
            const std::optional<int> rounded = roundedAsToolkit(decimal);
            found = rounded ? double(*rounded) : decimal;
        }
    }
    return found;
}

int xftDpi(std::string_view resources)
{
    const std::optional<double> dpi = xftDpiAsToolkitReads(resources);
    return dpi && usableDpi(*dpi) ? int(*dpi) : 0;
}

std::optional<double> scaleFactorVariable(const std::optional<QByteArray> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<int> fontDpiVariable(const std::optional<QByteArray> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int value = text->trimmed().toInt(&ok, 0);
    return ok && value > 0 ? std::optional(value) : std::nullopt;
}

bool platformScalingOn(const std::optional<QByteArray> &text)
{
    if (!text)
        return true;
    bool ok = false;
    const int value = text->trimmed().toInt(&ok, 0);
    return !ok || value > 0;
}

bool scaleFactorUsable(const std::optional<QByteArray> &text)
{
    if (!text)
        return true;
    const std::optional<double> value = scaleFactorVariable(text);
    return value && usableFactor(*value);
}

bool fontDpiUsable(const std::optional<QByteArray> &text)
{
    if (!text)
        return true;
    const std::optional<int> value = fontDpiVariable(text);
    return value && usableDpi(*value);
}

bool screenFactorsUsable(const std::optional<QByteArray> &text)
{
    if (!text)
        return true;
    const QString factors = QString::fromLocal8Bit(*text);
    for (const QStringView entry : QStringView(factors).split(u';')) {
        bool ok = false;
        const double factor = entry.mid(entry.lastIndexOf(u'=') + 1).toDouble(&ok);
        if (ok && factor > 0 && !usableFactor(factor))
            return false;
    }
    return true;
}

} // namespace app
