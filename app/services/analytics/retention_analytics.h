#pragma once

#include "services/analytics/analytics_controller.h"

#include <QString>

namespace kadenzo
{

// Usage events of the experience and connection surveys.
//
// Each method sends its event with the values given in the order of its
// parameter keys to `controller`, the app's gateway the caller was handed.
// Never blocks, never fails towards the caller.
// UI thread only.
class RetentionAnalytics
{
public:
    // "survey_experience_presented" (no parameters).
    static void surveyExperiencePresented(AnalyticsController& controller);
    // "survey_positive_experience" (no parameters).
    static void surveyPositiveExperience(AnalyticsController& controller);
    // "survey_negative_experience" (no parameters).
    static void surveyNegativeExperience(AnalyticsController& controller);
    // "survey_experience_finished" (duration).
    static void surveyExperienceFinished(int duration, AnalyticsController& controller);
    // "survey_experience_dismissed" (no parameters).
    static void surveyExperienceDismissed(AnalyticsController& controller);
    // "survey_skip_review_tapped" (no parameters).
    static void surveySkipReviewTapped(AnalyticsController& controller);
    // "survey_skip_feedback_tapped" (no parameters).
    static void surveySkipFeedbackTapped(AnalyticsController& controller);
    // "survey_connection_issue_presented" (no parameters).
    static void surveyConnectionIssuePresented(AnalyticsController& controller);
    // "survey_connection_issue_declined" (no parameters).
    static void surveyConnectionIssueDeclined(AnalyticsController& controller);
    // "survey_connection_issue_finished" (no parameters).
    static void surveyConnectionIssueFinished(AnalyticsController& controller);
};

} // namespace kadenzo
