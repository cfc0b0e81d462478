#pragma once

// What a page shows under a desktop theme whose window colour the app never
// uses (a dark theme, say): a widget that fills itself from the palette shows
// that colour where the page's own background should come through. UI thread.

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <ostream>

namespace kadenzo::test
{

inline const QColor kForeignWindowColour{0x30, 0x14, 0x50};

// The colour `page` shows at `at` (in `from`'s coordinates) while its palette
// carries the foreign window colour; the page's palette is put back after.
inline QColor colourUnderForeignWindow(QWidget* page, const QWidget* from, QPoint at)
{
    const bool ownPalette = page->testAttribute(Qt::WA_SetPalette);
    const QPalette before = page->palette();
    QPalette foreign = before;
    foreign.setColor(QPalette::Window, kForeignWindowColour);
    page->setPalette(foreign);
    const QImage image = page->grab().toImage();
    page->setPalette(ownPalette ? before : QPalette());
    return image.pixelColor(from->mapTo(page, at));
}

// The middle of the gap between two neighbours in a column, in their
// parent's coordinates.
inline QPoint gapBetween(const QWidget* above, const QWidget* below)
{
    return {above->geometry().center().x(), (above->geometry().bottom() + below->geometry().top() + 1) / 2};
}

} // namespace kadenzo::test

// Colours read as their names in failure messages.
inline void PrintTo(const QColor& colour, std::ostream* out)
{
    *out << colour.name().toStdString();
}
