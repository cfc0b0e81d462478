#pragma once

#include "models/enums/activity_type.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

namespace kadenzo
{

class Clock;
class ClockTimer;
class ImageButton;
class KadenzoButton;
class StyledLabel;

// The activity statistics' header: the Day, Week, Month and Year buttons
// and, under them, the previous arrow, the date text and the next arrow,
// which leads on only while the next date lies before now. A tap on a type
// (also the current one) logs "activity_switched_type" and asks for that
// type; the previous arrow logs "activity_switched_interval" and asks for
// the previous date; the next arrow asks silently. While shown, the header
// rebuilds at second 0 of every minute, so that "Today", "Yesterday" and
// the next arrow follow the clock (one timer, re-armed each minute, none
// while hidden). UI thread.
class ActivityHeaderWidget : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kArrowFolder = QStringLiteral("assets/images/activity/");

    struct Callbacks
    {
        std::function<void(ActivityType type)> typeChanged;
        std::function<void(const QDateTime& date)> dateChanged;
    };

    // `languageCode` gives the app language at each rebuild.
    ActivityHeaderWidget(ActivityType type, const QDateTime& date, Callbacks callbacks, Clock& clock,
                         std::function<QString()> languageCode, QWidget* parent = nullptr);
    ~ActivityHeaderWidget() override;

    // Shows another type and date and rebuilds.
    void setInterval(ActivityType type, const QDateTime& date);
    void rebuild();

    ActivityType type() const { return m_type; }
    const QDateTime& date() const { return m_date; }
    KadenzoButton* typeButton(ActivityType type) const;
    ImageButton* previousArrow() const { return m_previous; }
    ImageButton* nextArrow() const { return m_next; }
    StyledLabel* dateLabel() const { return m_dateLabel; }
    bool hasMinuteTimer() const { return m_minute != nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void tapType(ActivityType type);
    void tapPrevious();
    void tapNext();
    void armMinute();
    void loadArrows();

    ActivityType m_type;
    QDateTime m_date;
    Callbacks m_callbacks;
    Clock& m_clock;
    std::function<QString()> m_languageCode;
    QList<KadenzoButton*> m_types;
    ImageButton* m_previous;
    ImageButton* m_next;
    StyledLabel* m_dateLabel;
    QImage m_arrows[4];
    std::unique_ptr<ClockTimer> m_minute;
};

} // namespace kadenzo
