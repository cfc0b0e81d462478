/*
 * Shows the type buttons and the date row, and turns taps into requests. A tap leaves m_type and
 * m_date as they are and calls typeChanged or dateChanged; the header moves on when setInterval()
 * is called. rebuild() derives the titles, the selected button, the date text and the next arrow
 * from those two members and the clock, so it can run at any time after construction. showEvent()
 * starts a one-shot timer that re-arms itself at each minute, and hideEvent() drops it.
 */
#include "widgets/activity/activity_header_widget.h"

#include "models/classes/activity_calendar.h"
#include "services/analytics/courses_analytics.h"
#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/styles/widget_resources.h"
#include "utils/text/date_format.h"
#include "widgets/buttons/image_button.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/page/styled_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// Has to follow the numeric order of the enum from 0, because typeButton() and rebuild() use
// int(type) as the index into m_types, which is filled in this order.
constexpr ActivityType kHeaderTypes[] = {ActivityType::day, ActivityType::week, ActivityType::month,
                                         ActivityType::year};
constexpr int kHeaderArrowSize = 40;
constexpr int kHeaderMinuteMs = 60 * 1000;

// Indexes m_arrows; the order has to match the file names in loadArrows().
enum HeaderArrow
{
    arrowLeft,
    arrowRight,
    arrowLeftDisabled,
    arrowRightDisabled,
};
} // namespace

ActivityHeaderWidget::ActivityHeaderWidget(ActivityType type, const QDateTime& date, Callbacks callbacks,
                                           Clock& clock, std::function<QString()> languageCode,
                                           QWidget* parent)
    : QWidget(parent), m_type(type), m_date(date), m_callbacks(std::move(callbacks)), m_clock(clock),
      m_languageCode(std::move(languageCode)), m_previous(new ImageButton(this)),
      m_next(new ImageButton(this)), m_dateLabel(new StyledLabel(Theme::TextStyle::titleMedium, this))
{
    setObjectName(QStringLiteral("activityHeader"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 8);
    layout->setSpacing(12);
    auto* types = new QHBoxLayout;
    types->setSpacing(8);
    for (ActivityType each : kHeaderTypes)
    {
        // Starts untitled and unselected; the rebuild() at the end of the constructor sets both.
        auto* button =
            new KadenzoButton(KadenzoButtonStyle::notSelected, KadenzoButtonSize::verySmall, {}, this);
        button->setObjectName(QStringLiteral("activityType%1").arg(int(each)));
        button->setOnPressed([this, each] { tapType(each); });
        m_types.append(button);
        types->addWidget(button, 1);
    }
    layout->addLayout(types);

    auto* dates = new QHBoxLayout;
    m_previous->setObjectName(QStringLiteral("activityPrevious"));
    m_next->setObjectName(QStringLiteral("activityNext"));
    for (ImageButton* arrow : {m_previous, m_next})
    {
        arrow->setFixedSize(kHeaderArrowSize, kHeaderArrowSize);
        arrow->setCursor(Qt::PointingHandCursor);
    }
    connect(m_previous, &ImageButton::clicked, this, &ActivityHeaderWidget::tapPrevious);
    connect(m_next, &ImageButton::clicked, this, &ActivityHeaderWidget::tapNext);
    m_dateLabel->setObjectName(QStringLiteral("activityDate"));
    m_dateLabel->setTextStyle(Theme::TextStyle::titleMedium, 1);
    m_dateLabel->setColor(Theme::darkText);
    m_dateLabel->setAlignment(Qt::AlignHCenter);
    dates->addWidget(m_previous);
    dates->addWidget(m_dateLabel, 1, Qt::AlignVCenter);
    dates->addWidget(m_next);
    layout->addLayout(dates);
    // The images come first, since rebuild() hands them to the arrow buttons.
    loadArrows();
    rebuild();
}

ActivityHeaderWidget::~ActivityHeaderWidget() = default;

KadenzoButton* ActivityHeaderWidget::typeButton(ActivityType type) const
{
    // value() gives null for an index outside the list, where at() would not allow one.
    return m_types.value(int(type));
}

void ActivityHeaderWidget::setInterval(ActivityType type, const QDateTime& date)
{
    m_type = type;
    m_date = date;
    rebuild();
}

void ActivityHeaderWidget::loadArrows()
{
    // A screen at ratio 1.0 asks for the images at 2.0; a ratio above 1, such as 1.5, is passed on
    // unchanged.
    const double ratio = devicePixelRatioF() > 1.0 ? devicePixelRatioF() : 2.0;
    const char* names[] = {"left-arrow.png", "right-arrow.png", "left-arrow-disabled.png",
                           "right-arrow-disabled.png"};
    for (int i = 0; i < 4; ++i)
    {
        m_arrows[i] = loadAssetImage(kArrowFolder + QLatin1String(names[i]), ratio);
    }
}

void ActivityHeaderWidget::rebuild()
{
    const AppLocalizations& texts = localizations(this);
    // English stands in when no language function was given.
    const QString language = m_languageCode ? m_languageCode() : QStringLiteral("en");
    for (ActivityType each : kHeaderTypes)
    {
        KadenzoButton* button = m_types.at(int(each));
        button->setTitle(activityTypeName(each, texts));
        button->setButtonStyle(each == m_type ? KadenzoButtonStyle::selected
                                              : KadenzoButtonStyle::notSelected);
    }
    // One reading of the clock serves both the date text and the next arrow, so they cannot
    // disagree around midnight. It is in local time, so that days change at the user's midnight.
    const QDateTime now = m_clock.now().toLocalTime();
    m_dateLabel->setText(activityDateText(m_type, m_date, now, language, firstDayOfWeek(language), texts));
    const bool next = activityHasNextDate(m_type, m_date, now);
    m_previous->setImage(m_arrows[arrowLeft]);
    m_next->setImage(m_arrows[next ? arrowRight : arrowRightDisabled]);
    m_next->setEnabled(next);
    // The constructor gave both arrows the pointing hand, so it has to be taken back while there
    // is no next date.
    m_next->setCursor(next ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ActivityHeaderWidget::tapType(ActivityType type)
{
    const AppLocalizations& texts = localizations(this);
    // Logged before the callback, which may lead to setInterval(); after that m_type would no
    // longer name the type being left.
    CoursesAnalytics::activitySwitchedType(activityTypeName(m_type, texts), activityTypeName(type, texts),
                                           appContext().analytics());
    if (m_callbacks.typeChanged)
    {
        m_callbacks.typeChanged(type);
    }
}

void ActivityHeaderWidget::tapPrevious()
{
    CoursesAnalytics::activitySwitchedInterval(appContext().analytics());
    if (m_callbacks.dateChanged)
    {
        m_callbacks.dateChanged(activityPreviousDate(m_type, m_date));
    }
}

void ActivityHeaderWidget::tapNext()
{
    // Asked again at the tap, because the button's enabled state is only as fresh as the last
    // rebuild().
    if (!activityHasNextDate(m_type, m_date, m_clock.now().toLocalTime()))
    {
        return;
    }
    if (m_callbacks.dateChanged)
    {
        m_callbacks.dateChanged(activityNextDate(m_type, m_date));
    }
}

// Waits for the rest of the current minute. At 20,500 ms into a minute the timer is set to 39,500
// ms; exactly on the minute it is set to a full 60,000 ms, so the delay is never 0.
void ActivityHeaderWidget::armMinute()
{
    const QDateTime now = m_clock.now();
    // The second modulo keeps the result from 0 to 59,999 for times before the epoch too: -1
    // becomes 59,999, which leaves a wait of 1 ms.
    const qint64 intoMinute = (now.toMSecsSinceEpoch() % kHeaderMinuteMs + kHeaderMinuteMs) % kHeaderMinuteMs;
    m_minute = m_clock.singleShot(std::chrono::milliseconds(kHeaderMinuteMs - intoMinute),
                                  [this]
                                  {
                                      rebuild();
                                      // Arming again reads the clock anew, so a timer that fires
                                      // late does not shift the following ones.
                                      armMinute();
                                  });
}

void ActivityHeaderWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // What the clock passed while hidden.
    rebuild();
    armMinute();
}

void ActivityHeaderWidget::hideEvent(QHideEvent* event)
{
    m_minute.reset();
    QWidget::hideEvent(event);
}

void ActivityHeaderWidget::changeEvent(QEvent* event)
{
    // Another screen can have another pixel ratio. loadArrows() refills only m_arrows, so
    // rebuild() has to follow to put the new images on the buttons.
    if (event->type() == QEvent::ScreenChangeInternal)
    {
        loadArrows();
        rebuild();
    }
    QWidget::changeEvent(event);
}

} // namespace kadenzo
