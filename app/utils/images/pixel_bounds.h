#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>

#include <vector>

namespace kadenzo
{

// The smallest rectangle holding every pixel of `image` (32-bit ARGB,
// premultiplied or not) that has any of `bits` set: 0xFF000000 for the
// pixels with some alpha, 0xFFFFFFFF for every pixel that is not fully
// transparent black. Empty when there is none. A pure function: any thread.
QRect pixelBounds(const QImage& image, QRgb bits);

// The smallest rectangle holding every pixel where `a` and `b` (32-bit, of
// one size) differ; empty when they are equal. Any thread.
QRect differenceBounds(const QImage& a, const QImage& b);

// The squares of `tile` pixels (on the image's grid from its top left, cut
// to the image) that hold a pixel with any of `bits` set, merged into runs
// along each row of tiles. Any thread.
QRegion pixelTiles(const QImage& image, QRgb bits, int tile);

// Appends the runs of flagged tiles of row `tileRow` to `runs` and clears
// the flags: `flags[i]` stands for the tile column `firstColumn + i`; the
// tiles are cut to `bounds`. Rows appended top to bottom make a banded
// list for QRegion::setRects(). Any thread.
void appendTileRuns(std::vector<char>& flags, int firstColumn, int tileRow, int tile, QSize bounds,
                    QList<QRect>& runs);

// The region of banded, non-overlapping `rects`. Any thread.
QRegion regionOf(const QList<QRect>& rects);

} // namespace kadenzo
