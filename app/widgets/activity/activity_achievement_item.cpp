/*
 * Lays out a reward once, in the constructor: a text column that takes the spare width on the left
 * and a picture on the right. The kind returned by earnedTypeOf() steers both sides: titleOf() and
 * levelOf() choose the wording from it, and the constructor's switch chooses which widget becomes
 * m_picture. Rods and keys are wrapped in a RewardBox, while the drum head stands in the row
 * unframed. A type without a known kind still gets its texts, but the constructor ends before the
 * picture, so m_picture stays null.
 */
#include "widgets/activity/activity_achievement_item.h"

#include "services/api/backend_address.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/activity/activity_white_box.h"
#include "widgets/courses/drum_head_widget.h"
#include "widgets/courses/drum_keys_widget.h"
#include "widgets/page/styled_label.h"
#include "widgets/play_along/summary/chapter_tension_rods_widget.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
constexpr int kRewardRowPadding = 16;
constexpr int kRewardLevelGap = 10;
constexpr double kRewardRodWidth = 17.0;
constexpr double kRewardRodHeight = 27.0;
constexpr double kRewardKeyWidth = 20.0;
constexpr double kRewardKeyHeight = 50.0;
// The drum head 100 wide, in a box of the artwork's usual proportion.
constexpr double kRewardHeadWidth = 100.0;
// The height follows from the width: 100 * 282 / 375 = 75.2.
constexpr double kRewardHeadHeight = kRewardHeadWidth * 282.0 / 375.0;

// The light box with the gold border that holds rods or keys.
class RewardBox : public QWidget
{
public:
    // The content may be made without a parent, as both callers do: adding it to this box's layout
    // makes it a child of the box, which then deletes it.
    RewardBox(QWidget* content, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("activityRewardBox"));
        setFixedSize(ActivityAchievementItem::kRewardBoxSize);
        auto* layout = new QHBoxLayout(this);
        // The margin equals the border's width, so centred content stays off the gold line; what
        // is left of the 104 x 56 box is 100 x 52, enough for keys 50 high.
        layout->setContentsMargins(2, 2, 2, 2);
        layout->addWidget(content, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ActivityAchievementItem::kRewardBorder, 2.0));
        painter.setBrush(ActivityAchievementItem::kRewardBox);
        // The pen is 2 wide and centred on the outline, so moving the outline in by 1 keeps the
        // whole stroke inside the widget. Without that its outer half would be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10.0, 10.0);
    }
};
} // namespace

ActivityAchievementItem::ActivityAchievementItem(const TrackingAchievementResponse& achievement, Clock& clock,
                                                 QWidget* parent)
    : QWidget(parent), m_title(new StyledLabel(Theme::TextStyle::titleSmall, this))
{
    setObjectName(QStringLiteral("activityAchievementItem"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kRewardRowPadding, kRewardRowPadding, kRewardRowPadding, kRewardRowPadding);
    layout->setSpacing(kRewardRowPadding);

    auto* column = new QVBoxLayout;
    column->setSpacing(kRewardLevelGap);
    m_title->setObjectName(QStringLiteral("activityAchievementTitle"));
    m_title->setTextStyle(Theme::TextStyle::titleSmall, 1);
    m_title->setColor(Theme::darkText);
    m_title->setText(titleOf(achievement));
    // The equal stretches above and below keep the text vertically centred beside a taller
    // picture, with or without a level line.
    column->addStretch(1);
    column->addWidget(m_title);
    // The label exists only when there is a level to show; otherwise level() returns null.
    if (const auto level = levelOf(achievement))
    {
        m_level = new StyledLabel(Theme::TextStyle::bodyMedium, this);
        m_level->setObjectName(QStringLiteral("activityAchievementLevel"));
        m_level->setText(*level);
        column->addWidget(m_level);
    }
    column->addStretch(1);
    layout->addLayout(column, 1);

    // An unknown kind must leave here, because the code below dereferences the optional and adds
    // m_picture to the layout.
    const auto type = earnedTypeOf(achievement.type);
    if (!type)
    {
        return;
    }
    // Each case has to set m_picture, since the shared addWidget() after the switch uses it; a
    // case for a new kind must do the same.
    switch (*type)
    {
    case EarnedType::drumHead:
    {
        // A finished chapter: every rod standing and the album art on the head, nothing moving.
        DrumHeadConfig head;
        head.width = kRewardHeadWidth;
        head.height = kRewardHeadHeight;
        head.earnedTensionRods = DrumHeadWidget::kRods;
        head.earnedDrumHead = true;
        // The art's address is built from both the course and the chapter, so without a chapter id
        // the head keeps its default cover setting.
        if (achievement.chapterId)
        {
            head.coverArt = BackendAddress::coverArt(appContext().backendUrl(), achievement.courseId,
                                                     *achievement.chapterId);
        }
        m_picture = new DrumHeadWidget(head, this, &clock);
        break;
    }
    case EarnedType::tensionRod:
        m_picture =
            new RewardBox(new ChapterTensionRodsWidget(int(achievement.earnedTensionRods), false, kUnearned,
                                                       kRewardRodWidth, kRewardRodHeight, clock),
                          this);
        break;
    case EarnedType::drumKeys:
    {
        DrumKeysConfig keys;
        keys.earnedKeys = int(achievement.earnedDrumKeys);
        keys.keyWidth = kRewardKeyWidth;
        keys.keyHeight = kRewardKeyHeight;
        keys.alignment = DrumKeysAlignment::centre;
        keys.lightSilhouettes = true;
        m_picture = new RewardBox(new DrumKeysWidget(keys, nullptr, &clock), this);
        break;
    }
    }
    layout->addWidget(m_picture, 0, Qt::AlignVCenter);
}

ActivityAchievementItem::~ActivityAchievementItem() = default;

QString ActivityAchievementItem::titleOf(const TrackingAchievementResponse& achievement)
{
    const AppLocalizations& texts = localizations(nullptr);
    // An empty optional compares unequal to drumKeys, so an unknown kind falls through to the
    // chapter wording.
    if (earnedTypeOf(achievement.type) == EarnedType::drumKeys)
    {
        return texts.courseCompletedTitle(achievement.courseTitle);
    }
    // The localized text takes an int, so a long marker number goes in first and is then swapped
    // for the dash: "Rock Chapter 918273645" becomes "Rock Chapter -". This relies on the text
    // writing the number as plain digits, and on the marker being too unusual to occur in a course
    // title.
    if (!achievement.chapterLevel)
    {
        // The chapter's number is missing: a dash stands in its place.
        constexpr int kMarker = 918273645;
        return texts.courseChapterTitle(achievement.courseTitle, kMarker)
            .replace(QString::number(kMarker), QStringLiteral("-"));
    }
    return texts.courseChapterTitle(achievement.courseTitle, int(*achievement.chapterLevel));
}

std::optional<QString> ActivityAchievementItem::levelOf(const TrackingAchievementResponse& achievement)
{
    // Drum keys stand for a whole course, so they get no level even when the server sent a
    // difficulty.
    if (earnedTypeOf(achievement.type) == EarnedType::drumKeys || !achievement.difficulty)
    {
        return std::nullopt;
    }
    return localizations(nullptr).levelTitle(*achievement.difficulty);
}

void ActivityAchievementItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With no pen there is no stroke to make room for, so the shape can fill the full rectangle.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()), ActivityWhiteBox::kRadius, ActivityWhiteBox::kRadius);
}

} // namespace kadenzo
