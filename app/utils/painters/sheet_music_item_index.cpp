/*
 * Sorts a song's notation items into one list per bar, so that drawing a bar needs only a lookup.
 * The constructor does all the work and bar() just reads the result. The lists hold positions in
 * the item list they were built from, so they are valid only alongside that same list.
 */
#include "utils/painters/sheet_music_item_index.h"

#include "utils/painters/sheet_music_layout.h"

#include <algorithm>

namespace kadenzo
{

SheetMusicItemIndex::SheetMusicItemIndex(const QList<SheetMusicItem>& items, int version) : m_version(version)
{
    for (qsizetype i = 0; i < items.size(); ++i)
    {
        const int bar = items[i].bar;
        // An item with a negative bar belongs to no list and is left out.
        if (bar < 0)
        {
            continue;
        }
        if (std::size_t(bar) >= m_bars.size())
        {
            m_bars.resize(std::size_t(bar) + 1);
        }
        m_bars[std::size_t(bar)].push_back(int(i));
    }
    for (std::vector<int>& bar : m_bars)
    {
        // At one position a note on 36 (3.5) comes before one on 38 (1.5), then one on 42 (-0.5).
        // Two rests compare as equal, so the stable sort keeps their list order. The note test
        // comes before the lookup, so a rest's midi is not read.
        std::stable_sort(bar.begin(), bar.end(),
                         [&items](int a, int b)
                         {
                             const SheetMusicItem& x = items[a];
                             const SheetMusicItem& y = items[b];
                             if (x.position != y.position)
                             {
                                 return x.position < y.position;
                             }
                             // Notes lowest drum first, then rests in list order.
                             if (x.isNote() != y.isNote())
                             {
                                 return x.isNote();
                             }
                             return x.isNote() && SheetMusicLayout::getNotePosition(x.midi->note) >
                                                      SheetMusicLayout::getNotePosition(y.midi->note);
                         });
    }
}

const std::vector<int>& SheetMusicItemIndex::bar(int index) const
{
    // A shared empty list lets the function return a reference for an unknown bar too.
    static const std::vector<int> none;
    if (index < 0 || std::size_t(index) >= m_bars.size())
    {
        return none;
    }
    return m_bars[std::size_t(index)];
}

} // namespace kadenzo
