#pragma once

#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/enums/chapter_level.h"
#include "models/responses/tracking_response.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace kadenzo
{

class ActivityApiService;
class Clock;
class ModelRegistry;
class ScreenFactory;
class UserModel;

// The leaderboard summary at the foot of a chapter level's panel: the
// leader's and the learner's pictures with their places, and "View
// Leaderboard". A tap fetches the learner's tracking and progress of the
// level and opens the statistics screen as a modal form sheet; a guest or
// unverified user gets account creation instead. A busy flag keeps it to one
// statistics screen at a time. UI thread.
class HighscoreChapterWidget : public QWidget
{
    Q_OBJECT
public:
    // `highscores` none: the leaderboard has not arrived (a verified user
    // sees a progress indicator). `screens` makes the account-creation page
    // a guest's tap opens and the statistics' profile pages (null: those
    // taps open nothing).
    HighscoreChapterWidget(Course course, Chapter chapter, ChapterLevel level,
                           std::optional<QList<HighscoreEntryResponse>> highscores, ModelRegistry& models,
                           ActivityApiService& activity, Clock& clock, ScreenFactory* screens,
                           QWidget* parent = nullptr);

    void setHighscores(std::optional<QList<HighscoreEntryResponse>> highscores);
    const std::optional<QList<HighscoreEntryResponse>>& highscores() const { return m_highscores; }

    // A tap on the summary.
    void tap();
    bool isBusy() const { return m_busy; }

    // The parts shown now (null when absent).
    QWidget* progressIndicator() const { return m_indicator; }
    QWidget* pictures() const { return m_pictures; }
    QWidget* link() const { return m_link; }
    // The learner's place text in the badge.
    QString ownPlaceText() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void rebuild();
    void failed();
    bool verified() const;

    Course m_course;
    Chapter m_chapter;
    ChapterLevel m_level;
    std::optional<QList<HighscoreEntryResponse>> m_highscores;
    ActivityApiService& m_activity;
    Clock& m_clock;
    ScreenFactory* m_screens;
    UserModel* m_user;
    bool m_busy = false;
    bool m_down = false;
    QWidget* m_row = nullptr;
    QWidget* m_indicator = nullptr;
    QWidget* m_pictures = nullptr;
    QWidget* m_link = nullptr;
};

} // namespace kadenzo
