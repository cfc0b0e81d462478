/*
 * Draws a summary card with one count per kind of reward and opens the achievements page on a tap.
 * The table kRows drives both the rows built in the constructor and the strings from countsFor(),
 * so the two match by index. A change of user goes through show(), which rewrites the counts and
 * sets cursor and fading. Whether a user is set also decides if a tap does anything.
 */
#include "screens/social/profile_achievement_card.h"

#include "screens/social/profile_achievement_screen.h"
#include "screens/social/profile_achievement_type.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/styles/widget_resources.h"
#include "widgets/canvas/canvas_opacity_effect.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/styled_label.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QVBoxLayout>

#include <array>

namespace kadenzo
{

namespace
{
// One line of the card; the sample numbers are what it shows while there is no user.
struct Row
{
    ProfileAchievementType type;
    const char* icon;
    std::int64_t sampleEarned;
    std::int64_t samplePossible;
};

// The order here is the order on screen and in counts(). A new kind also needs a case in
// countsFor(), or its sample numbers would show for a real user.
constexpr std::array<Row, 3> kRows{{
    {ProfileAchievementType::tensionRods, "assets/images/courses/tension-rod-profile.png", 100, 1224},
    {ProfileAchievementType::drumHeads, "assets/images/courses/drum-head-profile.png", 20, 153},
    {ProfileAchievementType::drumKeys, "assets/images/courses/drum-key-profile.png", 1, 72},
}};

// Makes a square picture scaled to the side given, turned first if asked. It lets mouse events
// through, so a tap on it lands on the widget beneath. The label has no parent until a layout
// takes it.
QLabel* picture(const QString& asset, int side, const QTransform& turn = {})
{
    auto* label = new QLabel();
    label->setPixmap(QPixmap::fromImage(loadAssetImage(asset, 2.0).transformed(turn)));
    label->setFixedSize(side, side);
    label->setScaledContents(true);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QFrame* line()
{
    auto* divider = new QFrame();
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #DBDBDB;"));
    return divider;
}
} // namespace

ProfileAchievementCard::ProfileAchievementCard(ProfileRef user, QWidget* parent)
    : QWidget(parent), m_user(std::move(user))
{
    setObjectName(QStringLiteral("profileAchievementCard"));
    const AppLocalizations& texts = AppLocalization::instance();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 8);
    column->setSpacing(8);
    auto* header = new QHBoxLayout();
    auto* title = new StyledLabel(Theme::TextStyle::titleMedium);
    title->setText(texts.achievementsTitle());
    title->setColor(Theme::darkText);
    header->addWidget(title, 1);
    // The quarter turn lets one chevron asset serve for this direction as well.
    header->addWidget(
        picture(QStringLiteral("assets/images/highway/chevron.png"), 16, QTransform().rotate(90)));
    column->addLayout(header);
    for (const Row& row : kRows)
    {
        // The divider has to be added before the next statement: from there to the end of the loop
        // body the local variable hides the function of the same name.
        column->addWidget(line());
        auto* line = new QHBoxLayout();
        line->setSpacing(12);
        line->addWidget(picture(QString::fromLatin1(row.icon), 28));
        auto* name = new StyledLabel(Theme::TextStyle::bodyLarge);
        name->setText(achievementTitle(row.type));
        name->setColor(Theme::darkText);
        line->addWidget(name, 1);
        auto* count = new StyledLabel(Theme::TextStyle::titleSmall);
        count->setObjectName(QStringLiteral("achievementCount"));
        count->setColor(Theme::darkText);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(count);
        // Appended in table order, which show() relies on when it pairs labels with strings by
        // index.
        m_counts.append(count);
        column->addLayout(line);
    }
    show();
}

void ProfileAchievementCard::setUser(ProfileRef user)
{
    m_user = std::move(user);
    show();
}

QStringList ProfileAchievementCard::counts() const
{
    QStringList shown;
    for (const StyledLabel* count : m_counts)
    {
        shown.append(count->text());
    }
    return shown;
}

// Three cases: no user gives the sample numbers, a user without activity gives dashes, and a user
// with activity gives the real totals. The result has one entry per table row in each case, so
// callers may index it alongside the rows.
QStringList ProfileAchievementCard::countsFor(const ProfileUser* user, const QLocale& locale)
{
    QStringList counts;
    for (const Row& row : kRows)
    {
        std::int64_t earned = row.sampleEarned;
        std::int64_t possible = row.samplePossible;
        if (user && !user->activity)
        {
            // A profile whose totals did not come shows no made-up rewards.
            counts.append(QStringLiteral("-/-"));
            continue;
        }
        if (user)
        {
            const ProfileActivityResponse& activity = *user->activity;
            switch (row.type)
            {
            case ProfileAchievementType::tensionRods:
                earned = activity.tensionRods;
                possible = activity.totalTensionRods;
                break;
            case ProfileAchievementType::drumHeads:
                earned = activity.drumHeads;
                possible = activity.totalDrumHeads;
                break;
            case ProfileAchievementType::drumKeys:
                earned = activity.drumKeys;
                possible = activity.totalDrumKeys;
                break;
            }
        }
        // The locale groups the digits: 100 of 1224 becomes "100/1,224" in English and "100/1.224"
        // in German.
        counts.append(locale.toString(qlonglong(earned)) + QLatin1Char('/') +
                      locale.toString(qlonglong(possible)));
    }
    return counts;
}

// Hides QWidget::show() within this class and refreshes the contents instead. It may run
// repeatedly, from the constructor and after each setUser().
void ProfileAchievementCard::show()
{
    // Built from the language alone, so the grouping follows the app's language and not a chosen
    // region.
    const QStringList counts = countsFor(m_user.get(), QLocale(appContext().locale().language()));
    for (int i = 0; i < m_counts.size(); ++i)
    {
        m_counts[i]->setText(counts[i]);
    }
    setCursor(m_user ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Sample numbers are shown faded, as a preview of what can be earned.
    if (!m_user && !graphicsEffect())
    {
        auto* fade = new CanvasOpacityEffect(this);
        fade->setOpacity(0.5);
        setGraphicsEffect(fade);
    }
    else if (m_user)
    {
        // Removing the effect also deletes it, as the widget owns it, and brings the card back to
        // full strength.
        setGraphicsEffect(nullptr);
    }
}

void ProfileAchievementCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The pen is 1 wide and centred on the path, so the inset of half a pixel puts the border on
    // whole pixels. On a card 300 wide the left edge at 0.5 covers 0 to 1 and the right edge at
    // 299.5 covers 299 to 300.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(card, Theme::card);
    painter.setPen(QPen(Theme::tabBarBorder, 1));
    painter.drawPath(card);
}

void ProfileAchievementCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed even if the pointer has left it, so the
    // position test lets a user cancel a tap by sliding off.
    if (m_user && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    {
        KadenzoNavigator::push(this, new ProfileAchievementScreen(m_user));
        return;
    }
    // The base class ignores the event, which passes it on to the parent widget.
    QWidget::mouseReleaseEvent(event);
}

} // namespace kadenzo
