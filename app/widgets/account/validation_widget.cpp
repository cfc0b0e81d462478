/*
 * Drives a banner from one number, m_value, which the animation moves between 0 and 1. On each
 * change the message is rebuilt with a matching alpha, the size hint is scaled and the frame is
 * repainted with that opacity, so the surrounding layout opens and closes with the banner.
 * setState() stores the wanted state and updateAnimation() starts a move only from a resting end.
 * A change during a move is picked up when the animation finishes.
 */
#include "widgets/account/validation_widget.h"

#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/styles/widget_resources.h"
#include "widgets/buttons/image_button.h"
#include "widgets/buttons/link_text.h"
#include "widgets/page/asset_image_view.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{
constexpr int kDurationMs = 300;
constexpr int kPadding = 12;
constexpr int kIconSize = 24;
constexpr int kGap = 10;

QColor textColor(ValidationState kind)
{
    return kind == ValidationState::error ? Theme::error : Theme::success;
}

QColor background(ValidationState kind)
{
    return kind == ValidationState::error ? QColor(0xFB, 0xE6, 0xE4) : QColor(0xE6, 0xF8, 0xE5);
}

QString kindName(ValidationState kind)
{
    return kind == ValidationState::error ? QStringLiteral("error") : QStringLiteral("success");
}
} // namespace

// The icon, message and close button take m_content as their parent in the initialiser list, which
// relies on m_content being declared before them in the class.
ValidationWidget::ValidationWidget(ValidationState kind, std::function<void()> onClose,
                                   std::function<void()> onVerifyLink, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_onClose(std::move(onClose)), m_onVerifyLink(std::move(onVerifyLink)),
      m_content(new QWidget(this)),
      m_icon(new AssetImageView(QStringLiteral("assets/images/account/validation-") + kindName(kind) +
                                    QStringLiteral(".png"),
                                QSize(kIconSize, kIconSize), m_content)),
      m_message(new LinkText(m_content)), m_close(new ImageButton(m_content)),
      m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("ValidationWidget"));
    m_message->setObjectName(QStringLiteral("validationMessage"));
    m_close->setObjectName(QStringLiteral("validationClose"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setImage(loadAssetImage(
        QStringLiteral("assets/images/general/close-button-") +
            (kind == ValidationState::error ? QStringLiteral("red") : QStringLiteral("green")) +
            QStringLiteral(".png"),
        devicePixelRatioF()));
    connect(m_close, &QAbstractButton::clicked, this,
            [this]
            {
                // The button only reports the click. The banner stays until the owner calls
                // setState() with no value.
                if (m_onClose)
                {
                    m_onClose();
                }
            });
    m_content->hide();
    m_animation->setDuration(kDurationMs);
    // The range stays 0 to 1 for both moves; updateAnimation() closes the banner by running it
    // backwards.
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value)
            {
                m_value = value.toDouble();
                // The text fades with the frame; the row shows while any of it does.
                m_content->setVisible(m_value > 0.0);
                // The value has to be stored before this, since the message's alpha and the size
                // hint are both computed from it.
                rebuildMessage();
                updateGeometry();
                relayout();
                update();
            });
    connect(m_animation, &QVariantAnimation::finished, this,
            [this]
            {
                // A change while moving is decided once the move has ended.
                updateAnimation();
                if (!m_state && m_value == 0.0)
                {
                    rebuildMessage();
                }
            });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    rebuildMessage();
    relayout();
}

void ValidationWidget::setState(std::optional<FormValidationState> state)
{
    m_state = state;
    // A new state replaces the text at once, also in a banner that is fully shown, where no
    // animation would start to do it.
    if (m_state)
    {
        rebuildMessage();
    }
    updateAnimation();
}

void ValidationWidget::updateAnimation()
{
    // A running move is never reversed midway. If the state is cleared 100 ms into the opening,
    // the banner opens fully, and the finished handler then calls this again to close it.
    if (m_animation->state() == QAbstractAnimation::Running)
    {
        return;
    }
    // The two branches need opposite ends and opposite states, so a call that finds the banner
    // already where it belongs does nothing.
    if (m_value >= 1.0 && !m_state)
    {
        m_forward = false;
        m_animation->setDirection(QAbstractAnimation::Backward);
        m_animation->start();
    }
    else if (m_value <= 0.0 && m_state)
    {
        m_forward = true;
        m_animation->setDirection(QAbstractAnimation::Forward);
        m_animation->start();
    }
}

void ValidationWidget::rebuildMessage()
{
    QColor color = textColor(m_kind);
    // The message is a child widget and isn't touched by the painter opacity in paintEvent(), so
    // its fade has to be in the text colour.
    color.setAlphaF(static_cast<float>(std::clamp(m_value, 0.0, 1.0)));
    QFont font = Theme::font(Theme::TextStyle::bodyMedium);
    std::vector<TextSpan> spans;
    // An empty state compares unequal here and falls to the other branch, which sets an empty
    // text.
    if (m_state == FormValidationState::emailNotVerified)
    {
        const AppLocalizations& texts = AppLocalization::instance();
        QFont bold = font;
        bold.setBold(true);
        spans.push_back({texts.emailVerify1Title() + QLatin1Char(' '), font, color, false, {}});
        // The middle span carries the callback. It is optional, hence the check before the call.
        spans.push_back({texts.emailVerify2Title(), bold, color, true,
                         [this]
                         {
                             if (m_onVerifyLink)
                             {
                                 m_onVerifyLink();
                             }
                         }});
        spans.push_back({QLatin1Char(' ') + texts.emailVerify3Title(), font, color, false, {}});
    }
    else
    {
        spans.push_back(
            {m_state ? userMessage(*m_state, appContext().texts()) : QString(), font, color, false, {}});
    }
    m_message->setSpans(std::move(spans));
    // The new text may wrap to another number of lines, which changes both the height to ask for
    // and the position of the children.
    updateGeometry();
    relayout();
}

int ValidationWidget::fullHeight() const
{
    // Must give the same text width as relayout(), or the height wouldn't fit the text. At width
    // 320 both arrive at 228. A text 40 high then gives 40 + 24 = 64, while one of 20 gives 48,
    // because the icon sets the minimum.
    const int textWidth = std::max(40, width() - 2 * kPadding - 2 * kIconSize - 2 * kGap);
    return std::max(kIconSize, m_message->heightForWidth(textWidth)) + 2 * kPadding;
}

QSize ValidationWidget::sizeHint() const
{
    // A full height of 64 at a value of 0.5 asks for 32, and a hidden banner asks for none.
    return {320, static_cast<int>(std::round(fullHeight() * m_value))};
}

QSize ValidationWidget::minimumSizeHint() const
{
    // The minimum height follows the animated one, so a tight layout can't squeeze the banner; the
    // width is left free.
    return {0, sizeHint().height()};
}

void ValidationWidget::resizeEvent(QResizeEvent*)
{
    relayout();
    // The height depends on the width through the wrapping, so the layout has to ask again.
    updateGeometry();
}

void ValidationWidget::relayout()
{
    const int full = fullHeight();
    // The content keeps its full height during the animation. The shorter banner clips it, so the
    // row is uncovered from the top and isn't squeezed.
    m_content->setGeometry(0, 0, width(), full);
    m_icon->setGeometry(kPadding, (full - kIconSize) / 2, kIconSize, kIconSize);
    const int textX = kPadding + kIconSize + kGap;
    const int textWidth = std::max(40, width() - textX - kGap - kIconSize - kPadding);
    const int textHeight = m_message->heightForWidth(textWidth);
    m_message->setGeometry(textX, (full - textHeight) / 2, textWidth, textHeight);
    m_close->setGeometry(width() - kPadding - kIconSize, (full - kIconSize) / 2, kIconSize, kIconSize);
}

void ValidationWidget::paintEvent(QPaintEvent*)
{
    if (m_value <= 0.0)
    {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_value);
    QColor border = textColor(m_kind);
    painter.setPen(QPen(border, 1.0));
    painter.setBrush(background(m_kind));
    // The inset of half a unit keeps the border, one unit wide, inside the widget. The frame uses
    // the current height and grows with it.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace kadenzo
