/*
 * Turns a screen size, its insets and the desktop's ratio into one scale for the whole window, and
 * into top-left corners for placing it. The scale is chosen in device pixels: candidate client
 * sizes plus a fixed frame allowance are tested against the area the insets leave. Positioning
 * starts from that same reduced area, and the functions given a scale divide by it to answer in
 * logical pixels. Results depend on the arguments and layout constants alone; no state is kept
 * between calls.
 */
#include "window/window_scale.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr int kSteps = 20;       // a capped scale is a multiple of 1/kSteps
constexpr int kLargerSteps = 4;  // an enlarged one of 1/kLargerSteps, as desktops scale

QSize available(QSize screen, QMargins insets)
{
    return {screen.width() - insets.left() - insets.right(),
            screen.height() - insets.top() - insets.bottom()};
}

// The client at `scale` as the toolkit sizes it: each side rounded.
QSize clientAt(double scale)
{
    return {qRound(layout::kClientSize.width() * scale), qRound(layout::kClientSize.height() * scale)};
}

bool fits(QSize outer, QSize area) { return outer.width() <= area.width() && outer.height() <= area.height(); }

} // namespace

QSize runningScreen(const ScreenFacts &facts)
{
    return facts.labModeAvailable ? kLabMode : facts.screenNow;
}

QSize frameAllowance(double desktopRatio)
{
    const QSize frame = layout::kOuterSize - layout::kClientSize;
    // A ratio below 1 still reserves the frame at its full layout size.
    const double ratio = std::max(1.0, desktopRatio);
    // The 1e-9 stops a product a hair above a whole number from being rounded up to an extra
    // pixel.
    return {int(std::ceil(frame.width() * ratio - 1e-9)), int(std::ceil(frame.height() * ratio - 1e-9))};
}

WindowScale chooseWindowScale(const ScreenFacts &facts)
{
    const QSize area = available(runningScreen(facts), facts.insets);
    const QSize frame = frameAllowance(facts.desktopRatio);
    // The frame does not follow the candidate scale, so shrinking the window frees client pixels
    // only.
    const auto at = [&](double scale) {
        const QSize client = clientAt(scale);
        return WindowScale{scale, client, client + frame};
    };

    const double desktop = facts.desktopRatio > 0 ? std::max(facts.desktopRatio, kSmallestScale) : 1.0;
    // The scale at which the tighter side is exactly filled; it goes negative when insets and
    // frame exceed the screen.
    const double room = std::min(double(area.width() - frame.width()) / layout::kClientSize.width(),
                                 double(area.height() - frame.height()) / layout::kClientSize.height());
    if (const WindowScale wanted = at(desktop); fits(wanted.outer, area)) {
        if (!facts.asLargeAsFits)
            return wanted;
        // Rounding of the sides may overshoot by a pixel: step down to what fits.
        const double most = std::min(room, kLargestScale);
        // With room for 1.9 and a desktop ratio of 1.25, this tries 1.75, then 1.5, and stops
        // before 1.25.
        for (int steps = int(std::floor(most * kLargerSteps + 1e-9)); double(steps) / kLargerSteps > desktop; --steps)
            if (const WindowScale larger = at(double(steps) / kLargerSteps); fits(larger.outer, area))
                return larger;
        return wanted;
    }

    // A limit of 0.93 gives 18.6, hence 18 steps, or 0.9.
    int steps = int(std::floor(std::min(room, desktop) * kSteps + 1e-9));
    const int fewest = int(std::ceil(kSmallestScale * kSteps));
    // The smallest scale is returned even where it does not fit.
    steps = std::max(steps, fewest);
    // Rounding of the sides may still overshoot by a pixel.
    while (steps > fewest && !fits(at(double(steps) / kSteps).outer, area))
        --steps;
    return at(double(steps) / kSteps);
}

QPoint centredPosition(QSize screen, QMargins insets, double scale)
{
    return centredPosition(screen, insets, scale, layout::kOuterSize);
}

QPoint centredPosition(QSize screen, QMargins insets, double scale, QSize outer)
{
    const double s = scale > 0 ? scale : 1.0;
    const QSize area = available(screen, insets);
    const auto offset = [s](int room, int inset, int size) {
        // With room 1024, scale 1.25, size 700 and inset 30, 119.2 is free, so the offset is 24 +
        // 59 = 83.
        const double free = room / s - size;
        return int(std::floor(inset / s)) + std::max(0, int(std::floor(free / 2)));
    };
    return {offset(area.width(), insets.left(), outer.width()),
            offset(area.height(), insets.top(), outer.height())};
}

FramedPlace placeInFrame(QSize screen, QMargins insets, double scale, QSize client, QMargins frame)
{
    const double s = scale > 0 ? scale : 1.0;
    const QSize area = available(screen, insets);
    // No side of a frame is wider than a screen can be; sums in 64 bits.
    constexpr int kMostSide = 65535;
    const auto side = [](int margin) { return margin >= 0 && margin <= kMostSide; };
    const bool sane = side(frame.left()) && side(frame.top()) && side(frame.right()) && side(frame.bottom());
    const qint64 outerWidth = qint64(client.width()) + frame.left() + frame.right();
    const qint64 outerHeight = qint64(client.height()) + frame.top() + frame.bottom();
    const bool fitsArea = sane && double(outerWidth) <= area.width() / s + 1e-9
                          && double(outerHeight) <= area.height() / s + 1e-9;
    // All-zero margins count as no frame yet, even when the client would fit.
    if (!frame.isNull() && fitsArea)
        return {true, centredPosition(screen, insets, s, QSize(int(outerWidth), int(outerHeight)))};
    return {false, centredPosition(screen, insets, s, client)};
}

QPoint centredDevicePosition(QSize screen, QMargins insets, QSize outer)
{
    const QSize area = available(screen, insets);
    return {insets.left() + std::max(0, (area.width() - outer.width()) / 2),
            insets.top() + std::max(0, (area.height() - outer.height()) / 2)};
}

} // namespace app
