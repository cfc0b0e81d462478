/*
 * Lays out one chapter as a card: cover and title on top, two columns of rods below. The
 * constructor builds the child widgets once from the chapter, and nothing updates them later. The
 * card's white background and border are no widget of their own: paintEvent draws them behind the
 * children, reading the outer layout's margins to find where the card begins.
 */
#include "screens/social/profile_achievement_tension_rod_widget.h"

#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/highway/cover_art_image.h"
#include "widgets/page/styled_label.h"
#include "widgets/play_along/summary/chapter_tension_rods_widget.h"

#include <QFrame>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>

namespace kadenzo
{

const QColor ProfileAchievementTensionRodWidget::kUnearned{0xC9, 0xC9, 0xC9};

ProfileAchievementTensionRodWidget::ProfileAchievementTensionRodWidget(
    const ProfileChapterAchievements& chapter, int position, double width, Clock& clock, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("achievementTensionRods"));
    const AppLocalizations& texts = AppLocalization::instance();
    auto* outer = new QVBoxLayout(this);
    // The gap above the card is this margin: 8 for position 0, 16 for later ones. paintEvent
    // leaves the same margin unpainted.
    outer->setContentsMargins(0, position == 0 ? 8 : 16, 0, 0);
    auto* frame = new QWidget(this);
    outer->addWidget(frame);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);

    auto* song = new QHBoxLayout();
    song->setSpacing(10);
    auto* cover = new CoverArtImage(chapter.coverArt, 6);
    cover->setFixedSize(40, 40);
    song->addWidget(cover);
    auto* title = new StyledLabel(Theme::TextStyle::titleSmall);
    title->setObjectName(QStringLiteral("achievementSongTitle"));
    title->setText(chapter.songTitle);
    title->setColor(Theme::darkText);
    song->addWidget(title, 1);
    column->addLayout(song);

    auto* levels = new QGridLayout();
    levels->setHorizontalSpacing(0);
    levels->setVerticalSpacing(6);
    // For a width of 360 this gives 360 / 8 - 5 = 40 per rod.
    const double rod = rodWidth(width);
    // Index 0 is the basic level and 1 the moderate one. The loop's object names and grid columns
    // rely on this order.
    const std::array<std::pair<QString, std::int64_t>, 2> sides{
        {{texts.basicLevel(), chapter.basicTensionRods},
         {texts.moderateLevel(), chapter.moderateTensionRods}}};
    for (int side = 0; side < 2; ++side)
    {
        auto* label = new StyledLabel(Theme::TextStyle::labelLarge);
        label->setText(sides[side].first);
        label->setColor(Theme::text);
        label->setAlignment(Qt::AlignHCenter);
        // side * 2 puts the levels in columns 0 and 2 and leaves column 1 to the divider.
        levels->addWidget(label, 0, side * 2);
        auto* rods =
            new ChapterTensionRodsWidget(int(sides[side].second), false, kUnearned, rod, kRodHeight, clock);
        rods->setObjectName(side == 0 ? QStringLiteral("basicRods") : QStringLiteral("moderateRods"));
        levels->addWidget(rods, 1, side * 2, Qt::AlignHCenter);
    }
    auto* divider = new QFrame();
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background: #C9C9C9;"));
    levels->addWidget(divider, 0, 1);
    // Equal stretch on both level columns shares the spare width evenly, so the divider's column
    // stays narrow.
    levels->setColumnStretch(0, 1);
    levels->setColumnStretch(2, 1);
    column->addLayout(levels);
}

void ProfileAchievementTensionRodWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QMargins margins = layout()->contentsMargins();
    QPainterPath frame;
    // The half-pixel inset centres the 1-wide pen on whole pixels. Without it half of the stroke
    // would fall outside the card's rectangle.
    frame.addRoundedRect(QRectF(rect().marginsRemoved(margins)).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.setPen(QPen(Theme::tabBarBorder, 1));
    painter.fillPath(frame, Qt::white);
    painter.drawPath(frame);
}

} // namespace kadenzo
