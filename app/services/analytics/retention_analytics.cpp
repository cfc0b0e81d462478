/*
 * Turns each survey moment into one catalogue event: a method names its AnalyticsEvent value and
 * hands it to AnalyticsCatalogue::log together with the caller's controller. Nothing is kept
 * between calls, so no order is enforced here; a finish reported without a presentation before it
 * still goes out as a single event. To add an event, the catalogue needs its value first, then a
 * method here that passes it on.
 */
#include "services/analytics/retention_analytics.h"

#include "services/analytics/analytics_catalogue.h"

namespace kadenzo
{

void RetentionAnalytics::surveyExperiencePresented(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::surveyExperiencePresented);
}

void RetentionAnalytics::surveyPositiveExperience(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::surveyPositiveExperience);
}

void RetentionAnalytics::surveyNegativeExperience(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::surveyNegativeExperience);
}

void RetentionAnalytics::surveyExperienceFinished(int duration, AnalyticsController& controller)
{
    // The list is positional: its one entry belongs to the event's one parameter key, duration. A
    // duration of 12 goes out as {12}.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::surveyExperienceFinished, {duration});
}

void RetentionAnalytics::surveyExperienceDismissed(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::surveyExperienceDismissed);
}

void RetentionAnalytics::surveySkipReviewTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::surveySkipReviewTapped);
}

void RetentionAnalytics::surveySkipFeedbackTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::surveySkipFeedbackTapped);
}

void RetentionAnalytics::surveyConnectionIssuePresented(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::surveyConnectionIssuePresented);
}

void RetentionAnalytics::surveyConnectionIssueDeclined(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::surveyConnectionIssueDeclined);
}

void RetentionAnalytics::surveyConnectionIssueFinished(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::surveyConnectionIssueFinished);
}

} // namespace kadenzo
