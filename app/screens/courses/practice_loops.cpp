/*
 * Orders a level's loops, chooses which ones a start plays and finds a loop's place in the list,
 * all without keeping any state.
 */
#include "screens/courses/practice_loops.h"

#include <algorithm>
#include <iterator>

namespace kadenzo
{

QList<ChapterLoop> PracticeLoops::sorted(QList<ChapterLoop> loops)
{
    // At equal notes the velocity decides, so note 5 at velocity 80 comes before note 5 at 100;
    // full ties keep their incoming order.
    std::stable_sort(loops.begin(), loops.end(),
                     [](const ChapterLoop& a, const ChapterLoop& b)
                     { return a.note != b.note ? a.note < b.note : a.velocity < b.velocity; });
    return loops;
}

QList<ChapterLoop> PracticeLoops::queue(const QList<ChapterLoop>& all,
                                        const std::optional<QList<ChapterLoop>>& picked)
{
    // A picked list is used as it is, even when empty; only nullopt leads to the filter below.
    if (picked)
    {
        return *picked;
    }
    QList<ChapterLoop> queue;
    std::copy_if(all.begin(), all.end(), std::back_inserter(queue),
                 [](const ChapterLoop& loop) { return !loop.isCompleted; });
    return queue.isEmpty() ? all : queue;
}

int PracticeLoops::position(const QList<ChapterLoop>& all, const ChapterLoop& loop)
{
    const auto first = std::find_if(all.begin(), all.end(),
                                    [&loop](const ChapterLoop& other)
                                    { return other.note == loop.note && other.velocity == loop.velocity; });
    return first == all.end() ? 0 : int(std::distance(all.begin(), first));
}

} // namespace kadenzo
