#pragma once

#include "models/classes/chapter_loop.h"

#include <QList>

#include <optional>

namespace kadenzo
{

// The loops of a chapter level as practice plays them: in marker order (by
// note, then velocity), a start playing the picked loops or else the ones
// not completed yet (all when every one is).
class PracticeLoops
{
public:
    static QList<ChapterLoop> sorted(QList<ChapterLoop> loops);
    static QList<ChapterLoop> queue(const QList<ChapterLoop>& all,
                                    const std::optional<QList<ChapterLoop>>& picked);
    // Where the loop with `loop`'s marker sits in `all`; 0 when none has it.
    static int position(const QList<ChapterLoop>& all, const ChapterLoop& loop);
};

} // namespace kadenzo
