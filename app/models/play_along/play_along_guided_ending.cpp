/*
 * Reads guided practice's progress whenever the session changes and acts on it. A finished
 * practice is torn down on a later turn of the clock: its hits go to the tracking, the session's
 * models are reset and the screen closes. A passed loop or an advance puts up the congratulations,
 * which a timer or a later session change takes down.
 */
#include "models/play_along/play_along_guided_ending.h"

#include "models/play_along/play_along_driver_context.h"
#include "models/state/course_model.h"
#include "models/state/duration_model.h"
#include "models/state/guided_practice_model.h"
#include "models/state/notes_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "services/clock/clock.h"

#include <QDebug>
#include <QFuture>

namespace kadenzo
{
namespace
{

constexpr std::chrono::milliseconds kCongratsShown{8000};

} // namespace

PlayAlongGuidedEnding::PlayAlongGuidedEnding(const PlayAlongDriverContext& context, Clock& clock)
    : m_ctx(context), m_clock(clock)
{
}

// Defined here because the header only forward-declares ClockTimer, and unique_ptr needs the
// complete type to delete it.
PlayAlongGuidedEnding::~PlayAlongGuidedEnding() = default;

void PlayAlongGuidedEnding::setCongratsShown(bool shown)
{
    // Set before the callback, so a view that asks isCongratsShown() from inside it gets the new
    // state.
    m_congratsShown = shown;
    if (m_ctx.setCongratsShown)
    {
        m_ctx.setCongratsShown(shown);
    }
}

void PlayAlongGuidedEnding::sessionChanged()
{
    PlayAlongModel* playAlong = m_ctx.session.playAlong;
    GuidedPracticeModel* guided = playAlong->guidedPracticeModel();
    if (!guided)
    {
        return;
    }
    if (guided->finished())
    {
        // Cleared at once, so the next session change does not schedule the ending again.
        guided->setFinished(false);
        // The zero delay moves the teardown out of this call, whose caller is still handling the
        // session change.
        m_endTimer = m_clock.singleShot(
            std::chrono::milliseconds(0),
            [this]()
            {
                PlayAlongModel* session = m_ctx.session.playAlong;
                ActivityTrackingHandler* tracking = m_ctx.notes ? m_ctx.notes->trackingHandler() : nullptr;
                if (tracking)
                {
                    // Copied before the session is reset below. The tracking gets a bare pointer,
                    // so the continuation shares ownership to keep the list alive while the future
                    // is pending.
                    auto hits = std::make_shared<QList<NoteHit>>(session->validNoteHits());
                    tracking->endActivityTracking(hits.get(), m_ctx.sensors, m_ctx.course)
                        .then([hits](const QList<TrackingSessionResponse>&) {})
                        .onFailed(
                            [](const std::exception& error)
                            { qDebug() << "Ending the guided practice's tracking failed:" << error.what(); })
                        .onFailed([]() { qDebug() << "Ending the guided practice's tracking failed"; });
                }
                m_ctx.session.duration->reset();
                session->reset();
                m_ctx.session.playback->reset();
                if (m_ctx.viewShown() && m_ctx.closeScreen)
                {
                    m_ctx.closeScreen();
                }
            });
    }
    if (guided->loopPassed() || guided->advancing())
    {
        // Further changes while the message is up do not restart its time.
        if (!m_congratsShown)
        {
            setCongratsShown(true);
            m_congratsTimer = m_clock.singleShot(kCongratsShown, [this]() { setCongratsShown(false); });
        }
    }
    else if (m_congratsShown)
    {
        // A timer left pending would later tell the view to hide a second time.
        m_congratsTimer.reset();
        setCongratsShown(false);
    }
}

} // namespace kadenzo
