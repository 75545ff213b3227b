/*
 * Maps a picture to palette indexes in one pass of counting, one of choosing colours and one of
 * assigning pixels. Pure black is kept apart throughout: it is left out of the histogram, gets a
 * reserved entry at the front of the palette and is never matched by distance. The other colours
 * are taken over directly if they fit, or else reduced by splitting boxes and refining their
 * centres. Pixels then take the nearest free entry, with or without error diffusion.
 */
#include "quantize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <unordered_map>

namespace art {

namespace {

// Both carry full alpha because pixels are forced to alpha 255 before they are compared.
constexpr QRgb kBlack = 0xff000000u;
constexpr QRgb kUnusedBlue = 0xff0080ffu;

// One distinct colour of the picture; weight is the number of pixels that have it, so it is at
// least 1.
struct Colour {
    int c[3];
    long long weight;
};

// Perceptual weights for the distance: the eye sees green steps best.
constexpr int kWeight[3] = {3, 4, 2};

// Squared distance with the channel weights, without a root since only the order matters. From
// (10,10,10) to (12,11,10) it is 3*4 + 4*1 = 16.
long long distance(const int *a, const int *b)
{
    long long d = 0;
    for (int i = 0; i < 3; ++i) {
        const long long e = a[i] - b[i];
        d += kWeight[i] * e * e;
    }
    return d;
}

// A group of colours that will become one palette entry. It must never be empty, because the means
// divide by its total weight.
struct Box {
    std::vector<int> members; // indexes into the colour list
    long long error = 0;      // weighted squared error around the mean
    int axis = 0;             // channel of the widest spread
};

// Refreshes error and axis from the members, so it must run again whenever they change.
void measure(Box &box, const std::vector<Colour> &colours)
{
    long double sum[3] = {0, 0, 0};
    long long w = 0;
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (const int m : box.members) {
        const Colour &c = colours[m];
        for (int i = 0; i < 3; ++i) {
            sum[i] += static_cast<long double>(c.c[i]) * c.weight;
            lo[i] = std::min(lo[i], c.c[i]);
            hi[i] = std::max(hi[i], c.c[i]);
        }
        w += c.weight;
    }
    long double err = 0;
    for (const int m : box.members) {
        const Colour &c = colours[m];
        for (int i = 0; i < 3; ++i) {
            const long double e = c.c[i] - sum[i] / w;
            err += kWeight[i] * e * e * c.weight;
        }
    }
    box.error = box.members.size() < 2 ? 0 : static_cast<long long>(err);
    box.axis = 0;
    int best = -1;
    for (int i = 0; i < 3; ++i) {
        // Spreads are weighted like the distance: 40 in red, 35 in green and 60 in blue give 120,
        // 140 and 120, so green is split. On a tie the earlier channel wins.
        const int spread = (hi[i] - lo[i]) * kWeight[i];
        if (spread > best) {
            best = spread;
            box.axis = i;
        }
    }
}

// Median cut on the weighted colour list, then a few rounds of k-means to
// settle the entries.
std::vector<std::array<int, 3>> reduce(const std::vector<Colour> &colours, int count)
{
    std::vector<Box> boxes(1);
    boxes[0].members.resize(colours.size());
    std::iota(boxes[0].members.begin(), boxes[0].members.end(), 0);
    measure(boxes[0], colours);
    while (static_cast<int>(boxes.size()) < count) {
        // The box with the largest error is split next. Boxes of one colour cannot be split, and
        // when no others remain the result has fewer than count entries.
        int pick = -1;
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
            if (boxes[i].members.size() > 1 && (pick < 0 || boxes[i].error > boxes[pick].error))
                pick = i;
        if (pick < 0)
            break;
        Box &box = boxes[pick];
        const int axis = box.axis;
        std::sort(box.members.begin(), box.members.end(), [&](int a, int b) {
            const Colour &x = colours[a], &y = colours[b];
            if (x.c[axis] != y.c[axis])
                return x.c[axis] < y.c[axis];
            // The colours are distinct, so comparing the remaining channels gives a full order and
            // the cut does not depend on how the sort treats ties.
            return std::lexicographical_compare(x.c, x.c + 3, y.c, y.c + 3);
        });
        long long total = 0;
        for (const int m : box.members)
            total += colours[m].weight;
        // Cuts where half the pixels are reached, not half the colours: weights 5, 1, 1 cut after
        // the first, as 2*5 >= 7. The loop stops before the last member, so both halves keep at
        // least one, even for weights 1, 1, 5.
        long long run = 0;
        std::size_t cut = 1;
        for (std::size_t i = 0; i + 1 < box.members.size(); ++i) {
            run += colours[box.members[i]].weight;
            cut = i + 1;
            if (2 * run >= total)
                break;
        }
        Box upper;
        upper.members.assign(box.members.begin() + static_cast<long>(cut), box.members.end());
        box.members.resize(cut);
        measure(box, colours);
        measure(upper, colours);
        // This may move the vector's storage and leave the reference box dangling, so it has to be
        // the last step of the round.
        boxes.push_back(std::move(upper));
    }

    std::vector<std::array<long double, 3>> centres;
    for (const Box &box : boxes) {
        long double sum[3] = {0, 0, 0};
        long long w = 0;
        for (const int m : box.members) {
            for (int i = 0; i < 3; ++i)
                sum[i] += static_cast<long double>(colours[m].c[i]) * colours[m].weight;
            w += colours[m].weight;
        }
        centres.push_back({sum[0] / w, sum[1] / w, sum[2] / w});
    }

    std::vector<std::array<int, 3>> entries(centres.size());
    // Distances are measured to the rounded entries, the colours the palette can really hold,
    // while the centres keep their fractions.
    auto round = [&] {
        for (std::size_t k = 0; k < centres.size(); ++k)
            for (int i = 0; i < 3; ++i)
                entries[k][i] = std::clamp(static_cast<int>(std::lround(centres[k][i])), 0, 255);
    };
    round();
    for (int pass = 0; pass < 6; ++pass) {
        std::vector<std::array<long double, 3>> sum(entries.size(), {0, 0, 0});
        std::vector<long long> w(entries.size(), 0);
        // Each colour joins its nearest entry, and the lower index wins a tie.
        for (const Colour &c : colours) {
            std::size_t best = 0;
            long long bestD = -1;
            for (std::size_t k = 0; k < entries.size(); ++k) {
                const long long d = distance(c.c, entries[k].data());
                if (bestD < 0 || d < bestD) {
                    bestD = d;
                    best = k;
                }
            }
            for (int i = 0; i < 3; ++i)
                sum[best][i] += static_cast<long double>(c.c[i]) * c.weight;
            w[best] += c.weight;
        }
        // An entry that attracted no colour keeps its old centre, which also avoids dividing by
        // zero.
        for (std::size_t k = 0; k < entries.size(); ++k)
            if (w[k] > 0)
                for (int i = 0; i < 3; ++i)
                    centres[k][i] = sum[k][i] / w[k];
        round();
    }
    return entries;
}

// Keeps pure black out of the free entries: (1,0,1) becomes (2,2,2), while (2,0,0) passes
// unchanged.
QRgb clampNearBlack(QRgb c)
{
    // (0,0,0) is the key colour and (1,1,1) is too close to it for comfort.
    if (qRed(c) <= 1 && qGreen(c) <= 1 && qBlue(c) <= 1)
        return qRgb(2, 2, 2);
    return c | 0xff000000u;
}

} // namespace

// The returned palette has exactly paletteSize entries: the reserved ones, the chosen colours from
// dark to light, then padding.
IndexedImage quantize(const QImage &picture, int paletteSize, KeyLayout key, bool dither)
{
    // At most two entries are reserved, so the lower limit leaves two or more for colours; the
    // upper one lets an index fit in a byte.
    if (paletteSize < 4 || paletteSize > 256) {
        std::fprintf(stderr, "artgen: palette size %d out of range\n", paletteSize);
        std::exit(2);
    }
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    IndexedImage out;
    out.width = image.width();
    out.height = image.height();

    // An ordered map, so the colour list comes out in the same order on every run.
    std::map<QRgb, long long> histogram;
    bool hasBlack = false;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x] | 0xff000000u;
            if (c == kBlack)
                hasBlack = true;
            else
                ++histogram[c];
        }
    }

    // Reserved entries come first.
    int blackIndex = -1;
    // Where blackIndex stays -1 the picture has no black pixel, so that value never reaches the
    // output.
    switch (key) {
    case KeyLayout::None:
        if (hasBlack) {
            out.palette.push_back(kBlack);
            blackIndex = 0;
        }
        break;
    case KeyLayout::Black:
        out.palette.push_back(kBlack);
        blackIndex = 0;
        out.transparentIndex = 0;
        break;
    case KeyLayout::BlackUnused:
        out.palette.push_back(kBlack); // marked transparent, never used
        out.palette.push_back(kBlack);
        out.transparentIndex = 0;
        blackIndex = 1;
        break;
    case KeyLayout::UnusedBlue:
        out.palette.push_back(kUnusedBlue);
        out.transparentIndex = 0;
        if (hasBlack) {
            out.palette.push_back(kBlack);
            blackIndex = 1;
        }
        break;
    }
    const int firstFree = static_cast<int>(out.palette.size());
    // With 16 entries and BlackUnused, 14 are left for the other colours.
    const int available = paletteSize - firstFree;

    std::vector<QRgb> chosen;
    // If the colours fit, each one is kept exactly, apart from those that clampNearBlack raises.
    if (static_cast<int>(histogram.size()) <= available) {
        for (const auto &[c, n] : histogram)
            chosen.push_back(clampNearBlack(c));
    } else {
        std::vector<Colour> colours;
        colours.reserve(histogram.size());
        for (const auto &[c, n] : histogram)
            colours.push_back({{qRed(c), qGreen(c), qBlue(c)}, n});
        for (const auto &e : reduce(colours, available))
            chosen.push_back(clampNearBlack(qRgb(e[0], e[1], e[2])));
        // Near-black ink stays exactly as drawn: averaging would lighten it.
        const auto count = [&histogram](QRgb c) {
            const auto it = histogram.find(c);
            return it == histogram.end() ? 0LL : it->second;
        };
        // The more frequent of the two near-black greys counts as the ink, with (2,2,2) winning a
        // tie.
        const QRgb ink = count(qRgb(2, 2, 2)) >= count(qRgb(3, 3, 3)) ? qRgb(2, 2, 2) : qRgb(3, 3, 3);
        if (count(ink) > 0) {
            auto near = std::min_element(chosen.begin(), chosen.end(), [ink](QRgb a, QRgb b) {
                const auto d = [ink](QRgb c) {
                    return std::abs(qRed(c) - qRed(ink)) + std::abs(qGreen(c) - qGreen(ink))
                        + std::abs(qBlue(c) - qBlue(ink));
                };
                return d(a) < d(b);
            });
            // The closest entry gives way to the ink only if it is itself very dark, so a picture
            // with few dark pixels does not lose a lighter colour.
            if (near != chosen.end() && qRed(*near) <= 16 && qGreen(*near) <= 16 && qBlue(*near) <= 16)
                *near = ink;
        }
    }
    // Dark to light, so the palette reads well in a viewer and stays stable.
    std::sort(chosen.begin(), chosen.end(), [](QRgb a, QRgb b) {
        const int la = qRed(a) * 3 + qGreen(a) * 4 + qBlue(a) * 2;
        const int lb = qRed(b) * 3 + qGreen(b) * 4 + qBlue(b) * 2;
        return la != lb ? la < lb : a < b;
    });
    // Clamping, rounding or the ink can produce equal entries; the sort has put them side by side,
    // as unique requires.
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    // Happens when the picture is empty or wholly black; the padding below needs a last colour to
    // repeat.
    if (chosen.empty())
        chosen.push_back(qRgb(255, 255, 255));
    for (const QRgb c : chosen)
        out.palette.push_back(c);
    // Unused entries repeat the lightest colour.
    while (static_cast<int>(out.palette.size()) < paletteSize)
        out.palette.push_back(chosen.back());

    const int usable = static_cast<int>(chosen.size());
    // Searches the chosen colours only, so a reserved entry is never returned, even for a pixel of
    // exactly the unused blue. Ties go to the darker entry, which comes first.
    auto nearest = [&](const int *c) {
        int best = firstFree;
        long long bestD = -1;
        for (int k = 0; k < usable; ++k) {
            const QRgb p = out.palette[firstFree + k];
            const int pc[3] = {qRed(p), qGreen(p), qBlue(p)};
            const long long d = distance(c, pc);
            if (bestD < 0 || d < bestD) {
                bestD = d;
                best = firstFree + k;
            }
        }
        return best;
    };

    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    if (!dither) {
        // Without dithering equal colours get equal indexes, so the palette is searched once for
        // each distinct colour.
        std::unordered_map<QRgb, int> cache;
        for (int y = 0; y < out.height; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < out.width; ++x) {
                const QRgb c = line[x] | 0xff000000u;
                int index;
                if (c == kBlack) {
                    index = blackIndex;
                } else if (const auto it = cache.find(c); it != cache.end()) {
                    index = it->second;
                } else {
                    const int cc[3] = {qRed(c), qGreen(c), qBlue(c)};
                    index = nearest(cc);
                    cache.emplace(c, index);
                }
                out.pixels[static_cast<std::size_t>(y) * out.width + x] = static_cast<std::uint8_t>(index);
            }
        }
        return out;
    }

    // Error diffusion in fixed point (1/16 units), left to right on every
    // row; black pixels neither take nor pass on error.
    std::vector<std::array<int, 3>> err(static_cast<std::size_t>(out.width + 2) * 2, {0, 0, 0});
    auto cell = [&](int row, int x) -> std::array<int, 3> & {
        return err[static_cast<std::size_t>(row & 1) * (out.width + 2) + x + 1];
    };
    // The buffer for row y + 1 still holds the used errors of row y - 1, so it is cleared before
    // row y adds to it.
    for (int y = 0; y < out.height; ++y) {
        for (int x = -1; x <= out.width; ++x)
            cell(y + 1, x) = {0, 0, 0};
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < out.width; ++x) {
            const QRgb c = line[x] | 0xff000000u;
            int index;
            if (c == kBlack) {
                index = blackIndex;
            } else {
                const int raw[3] = {qRed(c), qGreen(c), qBlue(c)};
                int want[3];
                // A carried value of 40 adds 40 / 16 = 2, turning 100 into 102. Clamping comes
                // before the new error is taken, so an excess beyond 0 or 255 is not passed on.
                for (int i = 0; i < 3; ++i)
                    want[i] = std::clamp(raw[i] + cell(y, x)[i] / 16, 0, 255);
                index = nearest(want);
                const QRgb p = out.palette[index];
                const int got[3] = {qRed(p), qGreen(p), qBlue(p)};
                // The shares 7, 3, 5 and 1 add up to 16, so nothing is lost to rounding here: an
                // error of 8 hands on 56, 24, 40 and 8, or 128 sixteenths.
                for (int i = 0; i < 3; ++i) {
                    const int e = want[i] - got[i];
                    cell(y, x + 1)[i] += e * 7;
                    cell(y + 1, x - 1)[i] += e * 3;
                    cell(y + 1, x)[i] += e * 5;
                    cell(y + 1, x + 1)[i] += e * 1;
                }
            }
            out.pixels[static_cast<std::size_t>(y) * out.width + x] = static_cast<std::uint8_t>(index);
        }
    }
    return out;
}

} // namespace art
