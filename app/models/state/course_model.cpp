#include "models/state/course_model.h"

#include "models/state/notes_model.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/storage/preferences.h"

namespace kadenzo
{
namespace
{
const QString kSheetMusicKey = QStringLiteral("sheetMusicEnabled");
}

CourseModel::CourseModel(Preferences* preferences) : m_preferences(preferences)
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

} // namespace kadenzo
