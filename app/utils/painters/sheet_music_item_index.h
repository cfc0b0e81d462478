#pragma once

#include "models/classes/sheet_music_item.h"

#include <QList>

#include <vector>

namespace kadenzo
{

// For each bar, the indexes of its notation items in drawing order: by
// position, the notes of one position lowest drum first. Built once per
// item list (keyed on the session model's notation version) so a frame
// does not sort or filter the whole song. UI thread.
class SheetMusicItemIndex
{
public:
    SheetMusicItemIndex() = default;
    SheetMusicItemIndex(const QList<SheetMusicItem>& items, int version);

    int version() const { return m_version; }
    // Empty for a bar without items.
    const std::vector<int>& bar(int index) const;

private:
    int m_version = -1;
    std::vector<std::vector<int>> m_bars;
};

} // namespace kadenzo
