/*
 * Presents a single reward as a full-window overlay with a title, a description, a drum head or a
 * set of keys, and a button that closes it. The constructor picks the reward view from the fields
 * set in the achievement, and descriptionText() picks the matching sentence. show() puts the
 * screen on a navigator, and close() pops it from the one it sits on. There is no layout object:
 * place() computes every position by hand at each resize, while the gradient behind is painted
 * separately.
 */
#include "screens/courses/earned_achievement_screen.h"

#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/courses/drum_head_widget.h"
#include "widgets/courses/drum_keys_widget.h"
#include "widgets/highway/cover_art_image.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/styled_label.h"

#include <QLinearGradient>
#include <QPainter>

#include "app_localizations.h"

namespace kadenzo
{

namespace
{

constexpr double kHeadWidth = 375.0;
constexpr double kHeadHeight = 282.0;
constexpr int kKeysMaxWidth = 400;
constexpr int kKeysSpace = 54;
constexpr int kGap = 16;

// Adds the rods of both levels, for example 3 basic and 2 moderate make 5.
int chapterRods(const Chapter& chapter)
{
    return int(chapter.earnedBasicTensionRods + chapter.earnedModerateTensionRods);
}

} // namespace

EarnedAchievementScreen::EarnedAchievementScreen(const EarnedAchievement& achievement, QWidget* parent,
                                                 Clock* clock, FrameTicker* ticker,
                                                 AnimatedImageModel* animations)
    : QWidget(parent), m_achievement(achievement)
{
    setObjectName(QStringLiteral("earnedAchievementScreen"));
    const AppLocalizations& texts = localizations(this);
    m_title = new StyledLabel(Theme::TextStyle::headlineSmall, this);
    m_title->setTextStyle(Theme::TextStyle::headlineSmall, 2);
    m_title->setColor(Qt::white);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setText(texts.congratulations().toUpper());
    m_description = new StyledLabel(Theme::TextStyle::bodyLarge, this);
    m_description->setColor(Qt::white);
    m_description->setAlignment(Qt::AlignHCenter);
    m_description->setText(descriptionText(texts, achievement));

    // The choice goes from the most special case to the general one: no chapter gives the logo
    // head, new keys give the key row, and anything else gives the chapter's head. From here on
    // m_reward is set, which place() relies on.
    if (!achievement.chapter)
    {
        DrumHeadConfig config;
        config.width = kHeadWidth;
        config.height = kHeadHeight;
        config.newTensionRods = 8;
        config.showLogo = true;
        m_reward = new DrumHeadWidget(config, this, clock, ticker, animations);
    }
    else if (achievement.newDrumKeys)
    {
        DrumKeysConfig config;
        // The keys from before the session and the new ones are passed separately: with 2 held and
        // 1 won, the view gets 2 and 1, not 3.
        config.earnedKeys = achievement.courseDrumKeys;
        config.newKeys = *achievement.newDrumKeys;
        config.keyWidth = 96;
        config.keyHeight = 152;
        config.alignment = DrumKeysAlignment::spaceEvenly;
        m_reward = new DrumKeysWidget(config, this, clock, ticker, animations);
    }
    else
    {
        const Chapter& chapter = *achievement.chapter;
        DrumHeadConfig config;
        config.width = kHeadWidth;
        config.height = kHeadHeight;
        config.earnedTensionRods = chapterRods(chapter);
        config.coverArt = CoverArtImage::chapterUrl(chapter);
        // With new rods, the head counts as earned only if the chapter says so. Without them the
        // head itself is the reward, so it is shown as earned whatever the chapter holds.
        if (achievement.newTensionRods)
        {
            config.newTensionRods = *achievement.newTensionRods;
            config.earnedDrumHead = chapter.earnedDrumHead == 1;
        }
        else
        {
            config.earnedDrumHead = true;
        }
        m_reward = new DrumHeadWidget(config, this, clock, ticker, animations);
    }
    // The tag is a dynamic property, so the head and the keys can both carry it without a common
    // base class beyond QWidget.
    m_reward->setProperty("heroTag", heroTag());

    m_next =
        new KadenzoButton(KadenzoButtonStyle::cancel, KadenzoButtonSize::regular, texts.nextTitle(), this);
    m_next->setObjectName(QStringLiteral("nextButton"));
    m_next->setOnPressed([this] { close(); });
    // The texts and the button stay above the reward view.
    m_title->raise();
    m_description->raise();
    m_next->raise();
}

EarnedAchievementScreen::~EarnedAchievementScreen() = default;

// The first field set decides, in the order level, rods, keys; with none of them set, the sentence
// is the one for an earned drum head.
QString EarnedAchievementScreen::descriptionText(const AppLocalizations& texts,
                                                 const EarnedAchievement& achievement)
{
    if (achievement.completedLevel)
    {
        QString level;
        switch (*achievement.completedLevel)
        {
        case ChapterLevel::basic:
            level = texts.basicDifficultyLevel();
            break;
        case ChapterLevel::moderate:
            level = texts.moderateDifficultyLevel();
            break;
        case ChapterLevel::challenging:
            // The challenging level is announced with the name of the getting-started course
            // instead of a level name.
            level = texts.gettingStartedCourse();
            break;
        }
        return texts.completedTutorialTitle(level);
    }
    if (achievement.newTensionRods)
    {
        // Only exactly 1 takes the singular text; other counts are put into the plural one.
        return *achievement.newTensionRods == 1 ? texts.earnedTensionRodTitle()
                                                : texts.earnedTensionRodsTitle(*achievement.newTensionRods);
    }
    if (achievement.newDrumKeys)
    {
        return *achievement.newDrumKeys == 1 ? texts.earnedDrumKeyTitle()
                                             : texts.earnedDrumKeysTitle(*achievement.newDrumKeys);
    }
    return texts.earnedDrumHeadTitle();
}

QString EarnedAchievementScreen::heroTag() const
{
    return QStringLiteral("drum-head-%1").arg(m_achievement.chapterIndex);
}

bool EarnedAchievementScreen::show(QWidget* context, const EarnedAchievement& achievement,
                                   std::function<void()> closed)
{
    QWidget* root =
        appContext().applicationKey ? static_cast<QWidget*>(appContext().applicationKey) : context;
    // The builder holds its own copy of the achievement, so it does not depend on the caller's
    // object when it runs.
    return KadenzoNavigator::pushHeroDialog(
        root, [achievement] { return new EarnedAchievementScreen(achievement); }, std::move(closed));
}

// Null while the reward is a set of keys, just as drumKeys() is null for a head; place() uses this
// to tell the two apart.
DrumHeadWidget* EarnedAchievementScreen::drumHead() const
{
    return qobject_cast<DrumHeadWidget*>(m_reward);
}

DrumKeysWidget* EarnedAchievementScreen::drumKeys() const
{
    return qobject_cast<DrumKeysWidget*>(m_reward);
}

QSize EarnedAchievementScreen::sizeHint() const
{
    // The whole of the route it opens on.
    return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void EarnedAchievementScreen::close()
{
    // Without a navigator around it, for instance as a plain child widget, the screen stays open.
    if (Navigator* navigator = Navigator::of(this))
    {
        navigator->pop();
    }
}

void EarnedAchievementScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

// Measures all the parts first, then walks down the column with `y`. It runs only on a resize,
// which is enough because the texts are set once in the constructor.
void EarnedAchievementScreen::place()
{
    const int textWidth = std::min(kTextWidth, width());
    const int titleHeight = m_title->heightForWidth(width());
    const int descriptionHeight = m_description->heightForWidth(textWidth);
    // The reward's footprint in the column. A head's artwork (377 × 432 at
    // this size) reaches past its 375 × 282 box, its top rod highest: the
    // column keeps room for all of it, so that nothing of it lies over the
    // description or the button.
    QSize reward;
    if (const DrumHeadWidget* head = drumHead())
    {
        // The box is widened by the head's bleed on each side, and the widget gets this whole area
        // as its geometry further down.
        reward = QSize(int(kHeadWidth), int(kHeadHeight)).grownBy(head->bleed());
    }
    else
    {
        // For keys the height is 152 + 2 × 54 = 260, and the width is 400 or the window's if that
        // is narrower.
        reward = QSize(std::min(kKeysMaxWidth, width()), 152 + 2 * kKeysSpace);
    }
    const QSize button = m_next->sizeHint();
    const int column =
        titleHeight + kGap + descriptionHeight + kGap + reward.height() + kGap + button.height();
    // Centres the column but never starts above the window. A column of 446 in a height of 800
    // starts at 177; in a height of 400 the result would be -23, so it starts at 0 and the lower
    // end runs out instead of the title.
    int y = std::max(0, (height() - column) / 2);
    m_title->setGeometry(0, y, width(), titleHeight);
    y += titleHeight + kGap;
    m_description->setGeometry((width() - textWidth) / 2, y, textWidth, descriptionHeight);
    y += descriptionHeight + kGap;
    const QRect slot((width() - reward.width()) / 2, y, reward.width(), reward.height());
    m_reward->setGeometry(slot);
    y += reward.height() + kGap;
    const int shadow = m_next->shadowMargin();
    // The button's geometry includes its shadow on both sides, so the margin is added twice to
    // keep the visible part 250 wide: a margin of 6 gives 262.
    const int buttonWidth = kButtonWidth + 2 * shadow;
    m_next->setGeometry((width() - buttonWidth) / 2, y, buttonWidth, button.height());
}

void EarnedAchievementScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient backdrop(0, 0, 0, height());
    // Both colours are partly transparent, so the page below shows through, a little more towards
    // the bottom.
    backdrop.setColorAt(0.0, QColor(0, 0, 0, 216));
    backdrop.setColorAt(1.0, QColor(0x54, 0x54, 0x54, 178));
    painter.fillRect(rect(), backdrop);
}

} // namespace kadenzo
