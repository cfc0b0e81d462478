#pragma once

#include "utils/painters/sheet_music_item_index.h"
#include "utils/painters/sheet_music_notes.h"

#include <QList>

namespace kadenzo::test
{

// The notation passes over an item list of the test's own instead of the
// session's, so a test writes exactly the notes it means.
class HandmadeNotation : public SheetMusicNotation
{
public:
    explicit HandmadeNotation(QList<SheetMusicItem> items) : m_items(std::move(items)), m_index(m_items, 0) {}

    void beginPaint(const SheetMusicPainter& painter) override;
    void drawDynamics(QPainter& canvas, const SheetMusicBarContext& bar) override;
    void drawBar(QPainter& canvas, const SheetMusicBarContext& bar) override;

    SheetMusicNotes notes;

private:
    SheetMusicBarContext rebased(const SheetMusicBarContext& bar) const;

    QList<SheetMusicItem> m_items;
    SheetMusicItemIndex m_index;
};

// Items of 4/4 bars at 120 bpm (a whole note lasts 2 s); the beat is the
// quarter the position falls in.
class ItemList
{
public:
    ItemList& note(int bar, double position, double duration, int note, int velocity = 90, bool flam = false);
    ItemList& rest(int bar, double position, double duration);
    // With a beat of the caller's.
    ItemList& noteInBeat(int bar, double position, double duration, int note, int beat);
    QList<SheetMusicItem> items;

private:
    int m_index = 1000;
};

} // namespace kadenzo::test
