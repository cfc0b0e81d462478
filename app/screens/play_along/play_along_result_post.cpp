/*
 * Posts the achievements of a finished run, then fetches the progress for its chapter and level,
 * and reports the outcome through one callback. run() takes its post step from coursesPost() when
 * the caller gives none, and starts the fetch only after the post has finished.
 */
#include "screens/play_along/play_along_result_post.h"

#include "models/provider/model_registry.h"
#include "models/state/course_model.h"
#include "models/state/play_along_model.h"
#include "models/state/sensors_model.h"

#include <QCoreApplication>

#include <memory>

namespace kadenzo
{

PlayAlongResultPost::Post PlayAlongResultPost::coursesPost(ModelRegistry* models, NotesModel* notes)
{
    return [models, notes](PlayAlongModel& run, const NoteHighwaySummary& result) -> QFuture<void>
    {
        CourseModel* courses = models ? models->get<CourseModel>() : nullptr;
        if (!courses)
        {
            return QtFuture::makeReadyFuture();
        }
        // The calculation takes raw pointers, so both copies live on the heap and the closing
        // continuation holds them until the future is done.
        auto hits = std::make_shared<QList<NoteHit>>(run.validNoteHits());
        auto kept = std::make_shared<NoteHighwaySummary>(result);
        return courses
            ->calculateAchievements(notes, hits.get(), kept.get(), result.difficulty.level(), result.chapter,
                                    models->get<SensorsModel>())
            .then(qApp, [hits, kept] {});
    };
}

void PlayAlongResultPost::run(PlayAlongModel& playAlong, const NoteHighwaySummary& summary, Post post,
                              Fetch fetch, ModelRegistry* models, NotesModel* notes, Finish finish)
{
    if (!post)
    {
        post = coursesPost(models, notes);
    }
    // Taken as plain values, since the reference to `summary` may no longer hold when the post
    // finishes.
    const std::int64_t chapterId = summary.chapter.id;
    const int level = int(summary.difficulty.level());
    post(playAlong, summary)
        .then(qApp,
              [fetch, chapterId, level, finish]
              {
                  if (!fetch)
                  {
                      finish(std::nullopt);
                      return;
                  }
                  // This inner chain isn't returned to the outer one, so it needs its own
                  // onFailed() to report a failed fetch.
                  fetch(chapterId, level)
                      .then(qApp,
                            [finish](const QList<ChapterProgressResponse>& progress) { finish(progress); })
                      .onFailed(qApp, [finish] { finish(std::nullopt); });
              })
        .onFailed(qApp, [finish] { finish(std::nullopt); });
}

} // namespace kadenzo
