/*
 * Builds a card of streak counts and a painted row of seven days from data fixed at construction.
 * The constructor first settles the local date, the streak data and the start of the week, since
 * the row asks the card for its days and marks while it is being built. The row keeps the names
 * and pictures it got then, but asks the card at each paint which circle is ringed. Without streak
 * data the box stays empty and neither the count labels nor the row exist, so their getters return
 * null.
 */
#include "widgets/activity/activity_streak_widget.h"

#include "models/classes/activity_calendar.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/styles/widget_resources.h"
#include "utils/text/date_format.h"
#include "widgets/activity/activity_white_box.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <array>

namespace kadenzo
{

namespace
{
constexpr int kStreakDays = 7;
constexpr int kStreakBoxPadding = 16;
constexpr int kStreakLabelGap = 7;
constexpr int kStreakRowTop = 16;
constexpr int kStreakDividerHeight = 24;

// The seven circles with their pictures and weekday names.
class StreakRow : public QWidget
{
public:
    // Takes the names and pictures once, through card.rowDay() and card.mark(), so the card's week
    // start and streak data must be set before the row is made.
    StreakRow(const ActivityStreakWidget& card, const QString& languageCode, QWidget* parent)
        : QWidget(parent), m_card(card)
    {
        setObjectName(QStringLiteral("activityStreakRow"));
        // A ratio of 1 or less asks for the pictures at 2.0; a higher one such as 1.5 is passed on
        // as it is.
        const double ratio = devicePixelRatioF() > 1.0 ? devicePixelRatioF() : 2.0;
        for (int i = 0; i < kStreakDays; ++i)
        {
            m_names[std::size_t(i)] = formatDateSkeleton(card.rowDay(i), QStringLiteral("E"), languageCode);
            m_pictures[std::size_t(i)] = loadAssetImage(ActivityStreakWidget::pictureOf(card.mark(i)), ratio);
        }
        m_font = Theme::font(Theme::TextStyle::bodySmall, -1);
        setFixedHeight(ActivityStreakWidget::kCircle + kStreakLabelGap + QFontMetrics(m_font).height());
    }

    // Centres a circle in its share of the width: at a width of 350 a column is 50 and the margin
    // (50 - 36) / 2 = 7, so index 2 starts at x = 107. The card's circleRect() uses the same
    // result, so painted and reported positions agree.
    QRect circle(int index) const
    {
        const double column = double(width()) / kStreakDays;
        const int x = int(column * index + (column - ActivityStreakWidget::kCircle) / 2.0);
        return QRect(x, 0, ActivityStreakWidget::kCircle, ActivityStreakWidget::kCircle);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setFont(m_font);
        const double column = double(width()) / kStreakDays;
        for (int i = 0; i < kStreakDays; ++i)
        {
            const QRect box = circle(i);
            const QImage& picture = m_pictures[std::size_t(i)];
            // The picture leaves room for the ring on every side, 36 - 2 * 2 = 32, whether or not
            // the day is ringed, so pictures do not change size.
            const int inner = ActivityStreakWidget::kCircle - 2 * ActivityStreakWidget::kRingWidth;
            const QRect pictureBox(box.x() + ActivityStreakWidget::kRingWidth,
                                   box.y() + ActivityStreakWidget::kRingWidth, inner, inner);
            if (!picture.isNull())
            {
                painter.drawImage(pictureBox, picture);
            }
            if (m_card.isRinged(i))
            {
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QPen(ActivityStreakWidget::kRing, ActivityStreakWidget::kRingWidth));
                // A pen is centred on its path, so the ellipse is moved in by half the pen's
                // width, 1, to keep the ring's outer edge inside the circle's box.
                const double half = ActivityStreakWidget::kRingWidth / 2.0;
                painter.drawEllipse(QRectF(box).adjusted(half, half, -half, -half));
            }
            // Set anew for each day, since a ring leaves its gold pen behind.
            painter.setPen(Theme::text);
            const QRectF nameBox(column * i, ActivityStreakWidget::kCircle + kStreakLabelGap, column,
                                 height() - ActivityStreakWidget::kCircle - kStreakLabelGap);
            painter.drawText(nameBox, Qt::AlignHCenter | Qt::AlignTop, m_names[std::size_t(i)]);
        }
    }

private:
    // The card is the row's parent and owns it, so the reference holds whenever the row paints.
    const ActivityStreakWidget& m_card;
    std::array<QString, kStreakDays> m_names;
    std::array<QImage, kStreakDays> m_pictures;
    QFont m_font;
};

StyledLabel* streakLabel(const QString& text, Theme::TextStyle style, int weight, QWidget* parent)
{
    auto* result = new StyledLabel(style, parent);
    result->setTextStyle(style, weight);
    result->setText(text);
    return result;
}

// One half of the box: the title above the count.
QWidget* streakHalf(const QString& title, const QString& count, StyledLabel** countLabel, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* titleLabel = streakLabel(title, Theme::TextStyle::bodyMedium, 0, widget);
    titleLabel->setAlignment(Qt::AlignHCenter);
    *countLabel = streakLabel(count, Theme::TextStyle::titleLarge, 2, widget);
    (*countLabel)->setColor(Theme::darkText);
    (*countLabel)->setAlignment(Qt::AlignHCenter);
    layout->addWidget(titleLabel);
    layout->addWidget(*countLabel);
    return widget;
}
} // namespace

// The date is turned to local time so that its calendar day can be compared with the row's days in
// isRinged().
ActivityStreakWidget::ActivityStreakWidget(const QDateTime& date, ActivityType type,
                                           std::optional<TrackingStreakResponse> streakInfo,
                                           const QDate& today, int firstDayOfWeek,
                                           const QString& languageCode, QWidget* parent)
    : QWidget(parent), m_date(date.toLocalTime()), m_type(type), m_streakInfo(std::move(streakInfo)),
      m_weekStart(activityWeekStart(today, firstDayOfWeek)), m_box(new ActivityWhiteBox(this))
{
    setObjectName(QStringLiteral("activityStreakWidget"));
    const AppLocalizations& texts = localizations(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* title = streakLabel(texts.dayStreaksTitle(), Theme::TextStyle::titleMedium, 1, this);
    title->setColor(Theme::darkText);
    layout->addWidget(title);

    m_box->setObjectName(QStringLiteral("activityStreakBox"));
    // Keeps an empty box, which has no layout to give it a size, at 2 * 16 + 24 = 56.
    m_box->setMinimumHeight(2 * kStreakBoxPadding + kStreakDividerHeight);
    layout->addWidget(m_box);
    if (m_streakInfo)
    {
        auto* boxLayout = new QHBoxLayout(m_box);
        boxLayout->setContentsMargins(kStreakBoxPadding, kStreakBoxPadding, kStreakBoxPadding,
                                      kStreakBoxPadding);
        boxLayout->addWidget(streakHalf(texts.currentStreakTitle(),
                                        activityStreakText(m_streakInfo->currentStreak, texts), &m_current,
                                        m_box),
                             1);
        auto* divider = new QWidget(m_box);
        divider->setFixedSize(1, kStreakDividerHeight);
        divider->setAutoFillBackground(true);
        // The automatic background fill uses the palette's Window colour, so the divider's colour
        // is set in that role.
        QPalette palette = divider->palette();
        palette.setColor(QPalette::Window, Theme::divider);
        divider->setPalette(palette);
        boxLayout->addWidget(divider, 0, Qt::AlignVCenter);
        boxLayout->addWidget(streakHalf(texts.longestStreakTitle(),
                                        activityStreakText(m_streakInfo->longestStreak, texts), &m_longest,
                                        m_box),
                             1);
        m_current->setObjectName(QStringLiteral("activityCurrentStreak"));
        m_longest->setObjectName(QStringLiteral("activityLongestStreak"));

        // The layout already puts its spacing of 8 between box and row, so 8 more makes 16.
        layout->addSpacing(kStreakRowTop - layout->spacing());
        m_row = new StreakRow(*this, languageCode, this);
        layout->addWidget(m_row);
    }

    // The body text 2 smaller: the small size at the body's weight.
    auto* footnote = new StyledLabel(Theme::TextStyle::bodySmall, this);
    footnote->setTextStyle(Theme::TextStyle::bodySmall, -2);
    footnote->setText(QStringLiteral("* ") + texts.streakRequirementTitle());
    footnote->setObjectName(QStringLiteral("activityStreakFootnote"));
    layout->addWidget(footnote);
}

ActivityStreakWidget::~ActivityStreakWidget() = default;

QString ActivityStreakWidget::pictureOf(ActivityDayMark mark)
{
    switch (mark)
    {
    case ActivityDayMark::streak:
        return QStringLiteral("assets/images/activity/day-streak.png");
    case ActivityDayMark::missed:
        return QStringLiteral("assets/images/activity/day-missed.png");
    case ActivityDayMark::empty:
        break;
    }
    return QStringLiteral("assets/images/activity/day-empty.png");
}

// Without streak data each day counts as empty, so callers need no check of their own.
ActivityDayMark ActivityStreakWidget::mark(int index) const
{
    return m_streakInfo ? activityDayMark(m_streakInfo->weekStreak, index) : ActivityDayMark::empty;
}

// Compares calendar days, not times; a date in another week equals none of the row's days.
bool ActivityStreakWidget::isRinged(int index) const
{
    return m_type == ActivityType::day && rowDay(index) == m_date.date();
}

QRect ActivityStreakWidget::circleRect(int index) const
{
    if (!m_row)
    {
        return {};
    }
    // The cast holds because m_row is given nothing but a StreakRow. circle() answers in the row's
    // coordinates, so the result is moved by the row's place in the card, which is settled once
    // the layouts have run.
    const QRect circle = static_cast<const StreakRow*>(m_row)->circle(index);
    return circle.translated(m_row->mapTo(this, QPoint(0, 0)));
}

} // namespace kadenzo
