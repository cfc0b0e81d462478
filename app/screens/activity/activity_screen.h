#pragma once

#include <QWidget>

namespace kadenzo
{

class ActivityModel;
class ActivityWidget;
class Clock;
class CourseContent;
class ModelRegistry;
class PageScaffold;
class ScreenFactory;

// The activity statistics page, "Activity": the signed-in user's own
// statistics on the shared model (the Activity tab), or a student's on the
// model a teacher's page made for them. Opening it logs "activity_tapped"
// and, for a verified user, loads the shown interval; a signed-out or
// unverified user sees the header and an empty list, and on the own
// statistics a signed-out user also the card that leads to an account.
// UI thread.
class ActivityScreen : public QWidget
{
    Q_OBJECT

public:
    // `model` null: the shared model of `models`; `courses` is what the
    // suggested course's card reads (null: it opens nothing).
    ActivityScreen(ModelRegistry& models, ScreenFactory& screens, ActivityModel* model, Clock& clock,
                   CourseContent* courses, QWidget* parent = nullptr);
    ~ActivityScreen() override;

    ActivityModel& model() const { return m_model; }
    ActivityWidget* activity() const { return m_activity; }
    PageScaffold* scaffold() const { return m_scaffold; }

private:
    bool verifiedUser() const;
    void load();
    // Shows the invitation to a signed-out user; loads for one who just signed in.
    void followAccount();

    ModelRegistry& m_models;
    ScreenFactory& m_screens;
    ActivityModel& m_model;
    ActivityWidget* m_activity;
    PageScaffold* m_scaffold;
    // Whether the shown statistics belong to a verified user (own activity only).
    bool m_loaded = false;
};

} // namespace kadenzo
