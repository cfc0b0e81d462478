#pragma once

#include "models/classes/note_highway_summary.h"
#include "models/responses/tracking_response.h"

#include <QFuture>
#include <QList>

#include <cstdint>
#include <functional>
#include <optional>

namespace kadenzo
{

class ModelRegistry;
class NotesModel;
class PlayAlongModel;

// The end of a counted run: its achievements are posted, then the chapter
// level's earlier attempts fetched for the summary. `finish` gets them, or
// nothing when either step fails or there is nothing to fetch with.
class PlayAlongResultPost
{
public:
    using Post = std::function<QFuture<void>(PlayAlongModel& playAlong, const NoteHighwaySummary& summary)>;
    using Fetch = std::function<QFuture<QList<ChapterProgressResponse>>(std::int64_t chapterId, int level)>;
    using Finish = std::function<void(std::optional<QList<ChapterProgressResponse>> progress)>;

    // An unset `post` is the courses model's in `models`, with `notes`.
    static void run(PlayAlongModel& playAlong, const NoteHighwaySummary& summary, Post post, Fetch fetch,
                    ModelRegistry* models, NotesModel* notes, Finish finish);

private:
    static Post coursesPost(ModelRegistry* models, NotesModel* notes);
};

} // namespace kadenzo
