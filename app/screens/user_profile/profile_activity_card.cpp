/*
 * Builds the card once, in the constructor, from the profile and the clock value it is given;
 * nothing here listens for later changes, so new data needs a new widget. The constructor either
 * stops at a progress card and leaves m_card null, or fills three rows and keeps that card.
 * isWaiting() and values() both take their answer from this one pointer.
 */
#include "screens/user_profile/profile_activity_card.h"

#include "models/classes/activity_texts.h"
#include "screens/classroom/classroom_card.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"

#include <QLocale>
#include <QVBoxLayout>

namespace kadenzo
{

ProfileActivityCard::ProfileActivityCard(const std::optional<ProfileUser>& profile, const QDateTime& now,
                                         bool profileComing, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("profileActivityCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const AppLocalizations& texts = localizations(this);
    // A profile without activity waits even when profileComing is false; a missing profile waits
    // only when it is true. Past this test a present profile has its activity, which the
    // dereference below relies on.
    if ((profile && !profile->activity) || (!profile && profileComing))
    {
        auto* waiting = new ClassroomCard(texts.activityTitle());
        waiting->addWidget(new KadenzoProgressIndicator(32));
        waiting->setMinimumHeight(120);
        layout->addWidget(waiting);
        return;
    }
    const QLocale locale = appContext().locale();
    QString hits;
    QString time;
    QString last;
    if (profile)
    {
        const ProfileActivityResponse& activity = *profile->activity;
        hits = texts.hitsPlayed(locale.toString(qlonglong(activity.totalHits)));
        time = profilePlayingTimeFormatted(activity.playingTime, texts);
        last = lastActivityString(activity.lastActivity, now.toLocalTime(), texts);
    }
    else
    {
        // The sample goes through the same locale grouping as real hits, so 293449 reads "293,449"
        // in US English.
        hits = texts.hitsPlayed(locale.toString(qlonglong(kSampleHits)));
        time = texts.durationTitle(kSampleHours, kSampleMinutes);
        last = texts.daysAgo(kSampleDays);
    }
    m_card = new ClassroomCard(texts.activityTitle());
    m_card->addRow(QStringLiteral("assets/images/courses/drum-hits.png"), texts.totalHitsTitle(), hits);
    m_card->addRow(QStringLiteral("assets/images/courses/drum-time.png"), texts.totalPlayingTimeTitle(),
                   time);
    m_card->addRow(QStringLiteral("assets/images/courses/activity.png"), texts.lastActivityTitle(), last);
    layout->addWidget(m_card);
}

QStringList ProfileActivityCard::values() const
{
    return m_card ? m_card->values() : QStringList();
}

} // namespace kadenzo
