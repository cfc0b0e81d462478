/*
 * Shows one judgement name above its value and animates the pair from two clock-driven numbers. A
 * new text enters through setValue, which restarts the bounce, and each bounce step runs
 * placeValue to move the value's label. A change of look drives the style number instead, whose
 * steps run showStyle. The value is a child widget while the name is painted in paintEvent, so
 * both take their colour from textColor. labelHeight feeds sizeHint, placeValue and paintEvent,
 * which keeps them agreed on where the name's row ends.
 */
#include "widgets/highway/score_item_widget.h"

#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/page/tabular_figures_label.h"
#include "widgets/play_along/clock_animation.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{

constexpr std::chrono::milliseconds kScoreBounce{300};
constexpr std::chrono::milliseconds kScoreStyle{300};
const QColor kScoreItemText = QColor::fromRgba(0xFF696969);
const QColor kScoreItemTextDark = QColor(Qt::white);

// The cubic Bezier easing through (0.55, 0.085) and (0.68, 0.53).
double scoreEaseIn(double x)
{
    const auto bezier = [](double a, double b, double u)
    {
        const double v = 1.0 - u;
        return 3.0 * v * v * u * a + 3.0 * v * u * u * b + u * u * u;
    };
    // The curve gives x and y in terms of u, so u has to be found first. x rises with u, and each
    // halving keeps the half in which it crosses the wanted x. For x = 0.5 this settles near u =
    // 0.40, where y is about 0.256.
    double lo = 0.0;
    double hi = 1.0;
    for (int i = 0; i < 60; ++i)
    {
        const double mid = (lo + hi) / 2.0;
        (bezier(0.55, 0.68, mid) < x ? lo : hi) = mid;
    }
    return bezier(0.085, 0.53, (lo + hi) / 2.0);
}

QFont scoreLabelFont()
{
    return Theme::font(Theme::TextStyle::labelLarge, 1);
}

} // namespace

ScoreItemWidget::ScoreItemWidget(std::optional<TimingAccuracy> accuracy, const QString& value,
                                 QWidget* parent, Clock* clock)
    : QWidget(parent), m_accuracy(accuracy), m_value(value),
      m_bounce(new ClockAnimation(clockOrSystem(clock), kScoreBounce, this)),
      m_style(new ClockAnimation(clockOrSystem(clock), kScoreStyle, this)),
      m_valueLabel(new TabularFiguresLabel(this))
{
    setObjectName(QStringLiteral("scoreItem"));
    // The end of the bounce, so a fresh item lies at rest.
    m_bounce->setValue(1.0);
    m_valueLabel->setObjectName(QStringLiteral("scoreValue"));
    m_valueLabel->setFont(Theme::font(Theme::TextStyle::headlineMedium, 1));
    m_valueLabel->setColor(kScoreItemText);
    m_valueLabel->setText(value);
    // Room for four digits (or "100%") keeps the row still as counts grow.
    m_valueLabel->setReservedText(QStringLiteral("0000"));
    connect(m_bounce, &ClockAnimation::valueChanged, this, &ScoreItemWidget::placeValue);
    connect(m_style, &ClockAnimation::valueChanged, this, &ScoreItemWidget::showStyle);
    placeValue();
}

ScoreItemWidget::~ScoreItemWidget() = default;

void ScoreItemWidget::setValue(const QString& value)
{
    // The panel passes its counts again at every model change; without this test an unchanged
    // count would bounce too.
    if (value == m_value)
    {
        return;
    }
    m_value = value;
    m_valueLabel->setText(value);
    updateGeometry();
    // Back to 0 first, so a value that arrives in the middle of a bounce starts the movement over.
    m_bounce->setValue(0.0);
    m_bounce->forward();
    placeValue();
}

void ScoreItemWidget::setDarkAppearance(bool dark, bool animate)
{
    // Asking for the current look returns here even with `animate` false, so it does not cut short
    // a blend already under way.
    if (dark == m_dark)
    {
        return;
    }
    m_dark = dark;
    if (!animate)
    {
        m_style->setValue(dark ? 1.0 : 0.0);
        showStyle();
        return;
    }
    if (dark)
    {
        m_style->forward();
    }
    else
    {
        m_style->reverse();
    }
}

QColor ScoreItemWidget::textColor() const
{
    // 0 is the light look, 1 the dark one.
    const double t = std::clamp(m_style->value(), 0.0, 1.0);
    // Halfway through the blend, red goes from 105 towards 255 and gives 105 + 150 * 0.5 = 180.
    const auto mix = [t](int light, int dark) { return int(std::lround(light + (dark - light) * t)); };
    return QColor(mix(kScoreItemText.red(), kScoreItemTextDark.red()),
                  mix(kScoreItemText.green(), kScoreItemTextDark.green()),
                  mix(kScoreItemText.blue(), kScoreItemTextDark.blue()));
}

void ScoreItemWidget::showStyle()
{
    m_valueLabel->setColor(textColor());
    update();
}

QString ScoreItemWidget::label() const
{
    const QString name = m_accuracy ? translatedName(*m_accuracy, appContext().texts())
                                    : localizations(this).consistencyTitle();
    return name.toUpper();
}

double ScoreItemWidget::bounceOffset(double t)
{
    // One full sine turn over the bounce: at t = 0.25 s is 1 and the offset 7.5, at t = 0.75 s is
    // -1 and the offset 0, and at t = 1 s is about 0, which gives 0.256 * 2.5 = 0.64.
    const double s = std::sin((1.0 - 2.0 * t) * M_PI);
    const double c = scoreEaseIn((1.0 + s) / 2.0);
    return c * (s > 0.0 ? 7.5 : 2.5);
}

double ScoreItemWidget::valueOffset() const
{
    // An item without an accuracy compares unequal to perfect, so it rests at the offset for t = 1
    // like the other judgements.
    return bounceOffset(m_accuracy == TimingAccuracy::perfect ? m_bounce->value() : 1.0);
}

bool ScoreItemWidget::isBouncing() const
{
    return m_bounce->isAnimating();
}

double ScoreItemWidget::labelHeight() const
{
    return appContext().locale().language() == QLocale::Japanese ? kLabelHeightJapanese : kLabelHeight;
}

QSize ScoreItemWidget::sizeHint() const
{
    const QFontMetricsF metrics(scoreLabelFont());
    const double width =
        std::max(metrics.horizontalAdvance(label()), double(m_valueLabel->sizeHint().width()));
    // With the default label height this is 12 + 3 + 40 = 55 high, in Japanese 16 + 3 + 40 = 59.
    return QSize(int(std::ceil(width)) + 8, int(std::ceil(labelHeight() + kGap + kValueHeight)));
}

void ScoreItemWidget::placeValue()
{
    // Centred on the text itself; the digits keep one width, so a count
    // that grows by a digit moves by half a cell each way.
    const QSize hint = m_valueLabel->sizeHint();
    const double textWidth = std::ceil(m_valueLabel->textWidth());
    const double top = labelHeight() + kGap + valueOffset();
    m_valueLabel->setGeometry(
        QRectF((width() - textWidth) / 2.0, top, textWidth + 1.0, hint.height()).toRect());
}

void ScoreItemWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeValue();
}

void ScoreItemWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
    {
        updateGeometry();
        update();
    }
}

void ScoreItemWidget::paintEvent(QPaintEvent*)
{
    // The label, scaled down (never up) to its row and the item's width.
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = scoreLabelFont();
    const QFontMetricsF metrics(font);
    const QString text = label();
    const double row = labelHeight();
    // The smallest factor wins: a name 16 high and 100 wide in a row of 12 and an item of 60 gets
    // min(1, 0.75, 0.6) = 0.6. An item with no width yet leaves the width out of it.
    const double scale =
        std::min({1.0, row / metrics.height(),
                  width() > 0 ? width() / std::max(1.0, metrics.horizontalAdvance(text)) : 1.0});
    painter.setFont(font);
    painter.setPen(textColor());
    // The origin moves to the middle of the row before scaling, so the name shrinks about its own
    // centre.
    painter.translate(width() / 2.0, row / 2.0);
    painter.scale(scale, scale);
    const QRectF box(-metrics.horizontalAdvance(text) / 2.0, -metrics.height() / 2.0,
                     metrics.horizontalAdvance(text), metrics.height());
    painter.drawText(box, Qt::AlignCenter, text);
}

} // namespace kadenzo
