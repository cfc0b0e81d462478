#pragma once

#include "models/enums/earned_type.h"
#include "models/responses/tracking_response.h"

#include <QWidget>

#include <optional>

namespace kadenzo
{

class Clock;
class StyledLabel;

// One reward of the activity statistics in a white box: the course's
// completion ("Rock Completed") for drum keys, else the chapter ("Rock
// Chapter 3", "-" without a number) with its level line when the server
// sent a difficulty; beside it the reward's picture (the chapter's drum
// head, its tension rods or the course's drum keys, none for a kind this
// app does not know). Nothing is animated. UI thread.
class ActivityAchievementItem : public QWidget
{
    Q_OBJECT

public:
    static inline const QColor kRewardBox{0xF8, 0xF8, 0xF8};
    static inline const QColor kRewardBorder{0xC8, 0xA9, 0x00};
    static inline const QColor kUnearned{0xC9, 0xC9, 0xC9};
    static constexpr QSize kRewardBoxSize{104, 56};

    ActivityAchievementItem(const TrackingAchievementResponse& achievement, Clock& clock,
                            QWidget* parent = nullptr);
    ~ActivityAchievementItem() override;

    static QString titleOf(const TrackingAchievementResponse& achievement);
    // None for drum keys and for a reward without a difficulty.
    static std::optional<QString> levelOf(const TrackingAchievementResponse& achievement);

    StyledLabel* title() const { return m_title; }
    StyledLabel* level() const { return m_level; }
    // The picture's widget, null for a kind this app does not know.
    QWidget* picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StyledLabel* m_title;
    StyledLabel* m_level = nullptr;
    QWidget* m_picture = nullptr;
};

} // namespace kadenzo
