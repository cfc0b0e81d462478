/*
 * Lays out the widening search control by hand: place() derives the geometry of the bar and its
 * children from m_barWidth, m_buttonWidth and m_searching. The setters and each step of the
 * animation change this state and call place() again, so the right edge stays put while the button
 * grows to the left. A press on the button or on "Cancel" changes nothing here by itself; it runs
 * a callback, and the owner answers with setSearching() and setFieldVisible().
 */
#include "screens/social/follow_search_bar.h"

#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/styles/widget_resources.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVariantAnimation>

namespace kadenzo
{

namespace
{
constexpr int kHeight = 32;
constexpr int kEdge = 8;
constexpr int kIcon = 20;

// A picture that runs an action when clicked.
class IconButton : public QLabel
{
public:
    IconButton(const QString& asset, int side, std::function<void()> action, QWidget* parent)
        : QLabel(parent), m_action(std::move(action))
    {
        QImage image = loadAssetImage(asset, 2.0);
        setPixmap(QPixmap::fromImage(image));
        setFixedSize(side, side);
        setScaledContents(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Acts on release and only inside the picture, so a press dragged off it before letting go
        // does nothing.
        if (m_action && rect().contains(event->position().toPoint()))
        {
            m_action();
        }
    }

private:
    std::function<void()> m_action;
};
} // namespace

FollowSearchBar::FollowSearchBar(Callbacks callbacks, QWidget* parent)
    : QWidget(parent), m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("followSearchBar"));
    m_button = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::image, QString(), this);
    m_button->setObjectName(QStringLiteral("searchButton"));
    m_button->setHideShadows(true);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("searchIcon"));
    icon->setPixmap(
        QPixmap::fromImage(loadAssetImage(QStringLiteral("assets/images/general/search-icon.png"), 2.0)));
    icon->setFixedSize(kIcon, kIcon);
    icon->setScaledContents(true);
    m_icon = icon;
    // The icon lies over the button as its sibling, so it must let the mouse through for the
    // button to get the press.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_button->setOnPressed(
        [this]
        {
            if (m_callbacks.search)
            {
                m_callbacks.search();
            }
        });

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setFrame(false);
    m_field->setPlaceholderText(AppLocalization::instance().searchTitle());
    m_field->setFont(Theme::font(Theme::TextStyle::bodyLarge));
    m_field->setStyleSheet(QStringLiteral("background: transparent;"));
    m_field->hide();
    // The handler uses m_clear, which is made further down, so the field's text must not change
    // before that.
    connect(m_field, &QLineEdit::textChanged, this,
            [this](const QString& text)
            {
                m_clear->setVisible(m_fieldVisible && !text.isEmpty());
                if (m_callbacks.textChanged)
                {
                    m_callbacks.textChanged(text);
                }
            });
    // Clearing the field emits textChanged, and the handler above then hides this icon and passes
    // the empty text to the owner.
    m_clear = new IconButton(
        QStringLiteral("assets/images/general/clear-text-button.png"), 18, [this] { m_field->clear(); },
        this);
    m_clear->setObjectName(QStringLiteral("searchClear"));
    m_clear->hide();

    m_cancel = new PressableText(AppLocalization::instance().cancelTitle(), this);
    m_cancel->setObjectName(QStringLiteral("searchCancel"));
    m_cancel->setFont(Theme::font(Theme::TextStyle::titleSmall, -1));
    m_cancel->setColor(Theme::accentBlue);
    m_cancel->setAction(
        [this]
        {
            if (m_callbacks.cancel)
            {
                m_callbacks.cancel();
            }
        });
    m_cancel->hide();

    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value)
            {
                m_buttonWidth = value.toDouble();
                place();
            });
}

int FollowSearchBar::cancelRoom() const
{
    return QFontMetrics(Theme::font(Theme::TextStyle::titleSmall, -1)).horizontalAdvance(m_cancel->text()) +
           16;
}

bool FollowSearchBar::cancelShowsLabel() const
{
    // On a page too narrow to leave the field its minimum beside the label,
    // the field wins and the cancel area stays without its text.
    return m_barWidth - 2 * kEdge - cancelRoom() >= kMinimumCancelRoom;
}

double FollowSearchBar::targetWidth(bool searching) const
{
    if (!searching)
    {
        return kNarrowWidth;
    }
    // With a bar 400 wide and a cancel room of 66 the button grows to 400 - 16 - 66 = 318. A bar
    // of 40 would give -42, so the narrow width is the floor.
    return std::max<double>(kNarrowWidth, m_barWidth - 2 * kEdge - cancelRoom());
}

void FollowSearchBar::setSearching(bool searching)
{
    m_searching = searching;
    m_animation->stop();
    // Starting from the present width avoids a jump when the direction turns midway: cancelled at
    // 150, the button narrows from 150 to 32.
    m_animation->setStartValue(m_buttonWidth);
    m_animation->setEndValue(targetWidth(searching));
    m_animation->start();
    // m_searching alone already adds or removes the cancel room, so the layout is brought up to
    // date at once.
    place();
}

void FollowSearchBar::setFieldVisible(bool visible)
{
    m_fieldVisible = visible;
    m_field->setVisible(visible);
    m_cancel->setVisible(visible);
    // cancelRoom() measures the label's present text, which place() may have emptied, so the full
    // text is put back before place() runs.
    m_cancel->setText(AppLocalization::instance().cancelTitle());
    m_clear->setVisible(visible && !m_field->text().isEmpty());
    // With the field open the button is only its background, and a press must not ask for the
    // search again.
    m_button->setButtonEnabled(!visible);
    if (visible)
    {
        m_field->setFocus();
    }
    place();
}

void FollowSearchBar::setBarWidth(int width)
{
    m_barWidth = width;
    // A running animation sets m_buttonWidth itself; at rest the width goes straight to its
    // target, without animation.
    if (m_animation->state() != QAbstractAnimation::Running)
    {
        m_buttonWidth = targetWidth(m_searching);
    }
    place();
}

void FollowSearchBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void FollowSearchBar::place()
{
    // For a bar of 400, a button of 318 and a room of 66, the width is 384 and the left edge 400 -
    // 8 - 384 = 8. Closed, the width is 32 and the left edge 360, so both states end at 392.
    const int room = m_searching ? cancelRoom() : 0;
    const int button = int(std::lround(m_buttonWidth));
    const int width = button + room;
    const QRect bounds(m_barWidth - kEdge - width, (56 - kHeight) / 2 - 4, width, kHeight + 8);
    // A new size can lead through resizeEvent() back into place(); by then the geometry matches,
    // and the nested call only arranges the children.
    if (geometry() != bounds)
    {
        setGeometry(bounds);
    }
    const int margin = m_button->shadowMargin();
    // The geometry grows by the margin on every side, so the part inside the margin keeps the
    // width `button` and the height kHeight.
    m_button->setGeometry(-margin, 4 - margin, button + 2 * margin, kHeight + 2 * margin);
    // The icon keeps to the right end of the widening button.
    m_icon->move(button - kIcon - (kNarrowWidth - kIcon) / 2, 4 + (kHeight - kIcon) / 2);
    m_icon->raise();
    // For a button of 318 the field ends at 286, or at 264 when the 18-wide clear icon stands at
    // 266. For the narrow button the end is 0, and the width below is held at zero instead of -12.
    const int fieldRight = button - kNarrowWidth - (m_clear->isVisible() ? 22 : 0);
    m_field->setGeometry(12, 4, std::max(0, fieldRight - 12), kHeight);
    m_clear->move(button - kNarrowWidth - 20, 4 + (kHeight - 18) / 2);
    m_field->raise();
    m_clear->raise();
    m_cancel->setGeometry(button, 4, room, kHeight);
    m_cancel->setText(cancelShowsLabel() ? AppLocalization::instance().cancelTitle() : QString());
}

} // namespace kadenzo
