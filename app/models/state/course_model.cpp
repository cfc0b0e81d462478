#include "models/state/course_model.h"

#include "models/responses/error_response.h"
#include "models/state/notes_model.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/api/courses_api_service.h"
#include "services/async_helpers.h"
#include "services/database/courses_database_service.h"
#include "services/storage/preferences.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace kadenzo
{
namespace
{
Q_LOGGING_CATEGORY(courseModelLog, "kadenzo.courses")

const QString kSheetMusicKey = QStringLiteral("sheetMusicEnabled");

CourseModel::TagSources& processTagSources()
{
    static CourseModel::TagSources sources;
    return sources;
}

QString loopErrorText(std::exception_ptr error)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const ErrorResponse& response)
    {
        return response.message;
    }
    catch (const std::exception& failure)
    {
        return QString::fromUtf8(failure.what());
    }
    catch (...)
    {
        return QStringLiteral("unknown error");
    }
}

std::int64_t loopColumn(const SqlRow& row, const char* name)
{
    for (const auto& [column, value] : row)
    {
        if (column == name)
        {
            if (const auto* number = std::get_if<std::int64_t>(&value))
            {
                return *number;
            }
            throw std::runtime_error(std::string("the loop column ") + name + " is not a number");
        }
    }
    throw std::runtime_error(std::string("the loop rows lack the column ") + name);
}

// Loops in the order of their first row; one row per loop and tag, a loop
// without tags has one row with an empty tag.
QList<ChapterLoop> loopsFromRows(const std::vector<SqlRow>& rows, const QList<SkillTagResponse>& catalogue)
{
    using Key = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t, bool>;
    QList<Key> keys;
    QList<ChapterLoop> loops;
    for (const SqlRow& row : rows)
    {
        const Key key{loopColumn(row, "id"), loopColumn(row, "part_id"), loopColumn(row, "note"),
                      loopColumn(row, "velocity"), loopColumn(row, "is_completed") == 1};
        qsizetype index = keys.indexOf(key);
        if (index < 0)
        {
            keys.append(key);
            ChapterLoop loop;
            std::tie(loop.id, loop.partId, loop.note, loop.velocity, loop.isCompleted) = key;
            loops.append(loop);
            index = loops.size() - 1;
        }
        const auto tagColumn =
            std::find_if(row.begin(), row.end(), [](const auto& column) { return column.first == "tag_id"; });
        if (tagColumn == row.end() || isNull(tagColumn->second))
        {
            continue;
        }
        const std::int64_t tagId = loopColumn(row, "tag_id");
        const auto tag = std::find_if(catalogue.begin(), catalogue.end(),
                                      [tagId](const SkillTagResponse& entry) { return entry.id == tagId; });
        if (tag == catalogue.end())
        {
            throw std::runtime_error("the skill tag " + std::to_string(tagId) + " is not in the catalogue");
        }
        loops[index].tags.append(*tag);
    }
    return loops;
}
} // namespace

void CourseModel::setProcessTagSources(TagSources sources)
{
    processTagSources() = sources;
}

CourseModel::CourseModel(Preferences* preferences)
    : m_preferences(preferences), m_tagSources(processTagSources())
{
    if (m_preferences)
    {
        m_sheetMusicEnabled = m_preferences->getBool(kSheetMusicKey).value_or(false);
    }
}

CourseModel::~CourseModel() = default;

void CourseModel::setShowPerfectHits(bool show)
{
    m_showPerfectHits = show;
    notifyListeners();
}

void CourseModel::toggleSheetMusic()
{
    m_sheetMusicEnabled = !m_sheetMusicEnabled;
    notifyListeners();
    if (m_preferences)
    {
        m_preferences->setBool(kSheetMusicKey, m_sheetMusicEnabled);
    }
}

void CourseModel::updateCourses(QList<Course> courses)
{
    m_courses = std::move(courses);
    notifyListeners();
}

void CourseModel::updateTooltips(QList<Tooltip> tooltips)
{
    m_tooltips = std::move(tooltips);
    notifyListeners();
}

void CourseModel::songEnded()
{
    m_hasSongEnded = true;
    notifyListeners();
}

QFuture<void> CourseModel::calculateAchievements(NotesModel* notes, QList<NoteHit>* hits,
                                                 const NoteHighwaySummary*, std::optional<ChapterLevel> level,
                                                 const std::optional<Chapter>& chapter, SensorsModel* sensors)
{
    ActivityTrackingHandler* tracking = notes ? notes->trackingHandler() : nullptr;
    if (!tracking)
    {
        return QtFuture::makeReadyFuture();
    }
    // The rewards of the answer are applied by the course screens' flow.
    return tracking->endActivityTracking(hits, sensors, this, level, chapter)
        .then(this, [](const QList<TrackingSessionResponse>&) {})
        .onFailed(this, []() {});
}

QFuture<QList<ChapterLoop>> CourseModel::getTagsForChapterPart(std::int64_t chapterId,
                                                               const QString& difficulty)
{
    Completer<QList<ChapterLoop>> completer;
    QPointer<CourseModel> self(this);
    const TagSources sources = m_tagSources;
    const auto fail = [completer](std::exception_ptr error)
    {
        qCDebug(courseModelLog).noquote() << QStringLiteral("Error retrieving tags: ") + loopErrorText(error);
        completer.complete(QList<ChapterLoop>());
    };
    if (!sources.database || !sources.api)
    {
        fail(std::make_exception_ptr(std::runtime_error("the course storage is not set up")));
        return completer.future();
    }
    // The catalogue, once the part rows are read: kept from an earlier
    // success, else fetched now.
    const auto withCatalogue = [self, sources, completer, fail](std::vector<SqlRow> parts)
    {
        const auto readLoops = [self, sources, completer, fail, parts]()
        {
            if (!self)
            {
                completer.complete(QList<ChapterLoop>());
                return;
            }
            if (parts.empty())
            {
                completer.complete(QList<ChapterLoop>());
                return;
            }
            std::int64_t partId = 0;
            try
            {
                partId = loopColumn(parts.front(), "id");
            }
            catch (...)
            {
                fail(std::current_exception());
                return;
            }
            whenFinished(
                self, sources.database->getTagsForPart(partId),
                [self, completer, fail](std::vector<SqlRow> rows)
                {
                    if (!self)
                    {
                        completer.complete(QList<ChapterLoop>());
                        return;
                    }
                    try
                    {
                        completer.complete(
                            loopsFromRows(rows, self->m_skillTags.value_or(QList<SkillTagResponse>())));
                    }
                    catch (...)
                    {
                        fail(std::current_exception());
                    }
                },
                fail);
        };
        if (!self)
        {
            completer.complete(QList<ChapterLoop>());
            return;
        }
        if (self->m_skillTags)
        {
            readLoops();
            return;
        }
        whenFinished(
            self, sources.api->getAllSkillTags(),
            [self, readLoops](QList<SkillTagResponse> tags)
            {
                if (self)
                {
                    self->m_skillTags = std::move(tags);
                }
                readLoops();
            },
            fail);
    };
    whenFinished(this, sources.database->getChapterPartByDifficulty(chapterId, difficulty), withCatalogue,
                 fail);
    return completer.future();
}

} // namespace kadenzo
