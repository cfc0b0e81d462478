/*
 * Paints the message shown after a loop of guided practice. The variant is fixed at construction,
 * while the kind of loop, the texts and the counter are asked of the models at each paint. Every
 * step of the entrance animation triggers a repaint, in which fade() and scale() turn the same
 * progress into the backdrop's opacity and the column's size. For the texts, congratsType() picks
 * the kind, key() builds a text key from kind and variant, and title() and body() look it up.
 */
#include "widgets/highway/congrats_overlay.h"

#include "models/state/guided_practice_model.h"
#include "models/state/play_along_model.h"
#include "services/clock/clock.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/page/asset_image.h"
#include "widgets/play_along/clock_animation.h"

#include <QEasingCurve>
#include <QPainter>
#include <QRandomGenerator>

#include <cmath>

namespace kadenzo
{

namespace
{

constexpr std::chrono::milliseconds kCongratsEntrance{500};
constexpr double kCongratsMaxTextWidth = 560.0;
const QColor kCongratsBackdrop = QColor::fromRgba(0x73000000);
const QString kCongratsCheckmark = QStringLiteral("assets/images/highway/checkmark.png");

// The spring of the column's scale: overshoots and settles at 1.
double congratsElasticOut(double t)
{
    // The swing repeats every 0.4 of the entrance and its strength halves every 0.1. At t = 0.2
    // the factor is 0.25 and the sine 1, giving a scale of 1.25; at t = 0.1 the sine is 0 and the
    // scale exactly 1.
    constexpr double period = 0.4;
    if (t <= 0.0 || t >= 1.0)
    {
        // Pins the ends to exactly 0 and 1; at t = 1 the formula would still leave about 0.001 too
        // much.
        return std::clamp(t, 0.0, 1.0);
    }
    return std::pow(2.0, -10.0 * t) * std::sin((t - period / 4.0) * 2.0 * M_PI / period) + 1.0;
}

double congratsEaseIn(double t)
{
    // Built once and shared by all calls. The curve starts slowly and gathers speed towards the
    // end.
    static const QEasingCurve curve = []()
    {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve.valueForProgress(t);
}

// Marker notes 1 to 25 divisible by 3 mark the song's fills.
bool isFillMarker(std::int64_t note)
{
    // True for 3, 6, 9 and so on up to 24; 0 and 27 fall outside the range.
    return note >= 1 && note <= 25 && note % 3 == 0;
}

} // namespace

CongratsOverlay::CongratsOverlay(GuidedPracticeModel* guided, PlayAlongModel* playAlong, QWidget* parent,
                                 Clock* clock, VariantSource variantSource)
    : QWidget(parent), m_guided(guided), m_playAlong(playAlong),
      m_variant(variantSource ? variantSource() : QRandomGenerator::global()->bounded(1, 11)),
      m_entrance(new ClockAnimation(clockOrSystem(clock), kCongratsEntrance, this))
{
    setObjectName(QStringLiteral("congratsOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Nothing is filled in behind the translucent backdrop, so the screen beneath stays visible.
    setAttribute(Qt::WA_NoSystemBackground);
    // The random draw already lies in 1 to 10, as bounded() leaves out its upper end. The clamp
    // matters for a variantSource: its 0 becomes 1 and its 12 becomes 10.
    m_variant = std::clamp(m_variant, 1, 10);
    connect(m_entrance, &ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    m_entrance->forward();
}

CongratsOverlay::~CongratsOverlay() = default;

std::optional<CongratsType> CongratsOverlay::congratsType() const
{
    if (!m_guided)
    {
        return std::nullopt;
    }
    const QList<ChapterLoop>& loops = m_guided->loops();
    // A single loop means the final song only when it wasn't picked; a single picked loop is
    // judged by its marker below.
    if (loops.size() == 1 && !m_guided->pickedLoops())
    {
        return CongratsType::finalSong;
    }
    if (loops.size() > 1 || (m_guided->pickedLoops() && !loops.isEmpty()))
    {
        // The first loop alone decides the kind. A marker note of 12 makes it a fill and 13 a
        // groove, and so does a missing play-along model or marker make it a groove.
        const ChapterLoop& first = loops.first();
        const std::optional<Midi> marker =
            m_playAlong ? m_playAlong->getMidiLoop(first.note, first.velocity) : std::nullopt;
        return marker && isFillMarker(marker->note) ? CongratsType::fill : CongratsType::groove;
    }
    if (m_guided->pickedLoops())
    {
        // Picked, but nothing queued: there is no loop to look at.
        return CongratsType::groove;
    }
    return std::nullopt;
}

QString CongratsOverlay::key(std::optional<CongratsType> type, int variant, const QString& part)
{
    if (!type)
    {
        // Replaces the variant passed in as well, so a missing kind gives the same text whatever
        // was drawn.
        type = CongratsType::finalSong;
        variant = 10;
    }
    QString prefix;
    switch (*type)
    {
    case CongratsType::groove:
        prefix = QStringLiteral("grooveCongrats");
        break;
    case CongratsType::fill:
        prefix = QStringLiteral("fillCongrats");
        // Variants 9 and 10 share a text here: variant 10 with part "Title" gives
        // "fillCongrats9Title".
        variant = std::min(variant, 9);
        break;
    case CongratsType::finalSong:
        prefix = QStringLiteral("finalCongrats");
        break;
    }
    return prefix + QString::number(variant) + part;
}

QString CongratsOverlay::titleKey(std::optional<CongratsType> type, int variant)
{
    return key(type, variant, QStringLiteral("Title"));
}

QString CongratsOverlay::bodyKey(std::optional<CongratsType> type, int variant)
{
    return key(type, variant, QStringLiteral("Body"));
}

QString CongratsOverlay::title() const
{
    return localizations(this).templateText(titleKey(congratsType(), m_variant)).toUpper();
}

QString CongratsOverlay::body() const
{
    return localizations(this).templateText(bodyKey(congratsType(), m_variant));
}

QString CongratsOverlay::counterText() const
{
    if (!m_guided)
    {
        return QString();
    }
    // The position counts from 0, so 2 of 5 loops reads "3/5".
    return QString::number(m_guided->loopPosition() + 1) + QLatin1Char('/') +
           QString::number(m_guided->loopCount());
}

double CongratsOverlay::fade() const
{
    return congratsEaseIn(m_entrance->value());
}

double CongratsOverlay::scale() const
{
    return congratsElasticOut(m_entrance->value());
}

void CongratsOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setOpacity(fade());
    painter.fillRect(rect(), kCongratsBackdrop);
    // Only the backdrop fades; the column is drawn at full opacity and enters by its scale alone.
    painter.setOpacity(1.0);

    // The column, measured at full size.
    const double textWidth = std::min(kCongratsMaxTextWidth, std::max(1.0, width() - 64.0));
    const QFont titleFont = Theme::font(Theme::TextStyle::headlineLarge);
    const QFont bodyFont = Theme::font(Theme::TextStyle::bodyLarge);
    const QFont counterFont = Theme::font(Theme::TextStyle::titleLarge);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    const QString titleText = title();
    const QString bodyText = body();
    const QString counter = counterText();
    // The text is at most 560 wide and keeps 32 free on each side, so a view 400 wide gives 336.
    // The height of 10000 only leaves room for wrapping. Measuring before the spring's scale is
    // applied keeps the line breaks steady during the entrance.
    const QRectF bounds(0.0, 0.0, textWidth, 10000.0);
    const QRectF titleBox = QFontMetricsF(titleFont).boundingRect(bounds, flags, titleText);
    const QRectF bodyBox = QFontMetricsF(bodyFont).boundingRect(bounds, flags, bodyText);
    const QRectF counterBox = QFontMetricsF(counterFont).boundingRect(bounds, flags, counter);
    const QPixmap checkmark = assetPixmap(kCongratsCheckmark, devicePixelRatioF());
    // Without an image the checkmark takes no height, but the gaps around it stay.
    const QSizeF checkSize = checkmark.isNull() ? QSizeF(0.0, 0.0) : checkmark.deviceIndependentSize();
    // The gaps must match the steps of y below, or the column is no longer centred. Heights of 40,
    // 48, 64 and 24 add up with the gaps to 230, so drawing starts at -115.
    const double columnHeight =
        titleBox.height() + 6.0 + bodyBox.height() + 32.0 + checkSize.height() + 16.0 + counterBox.height();

    // Moves the origin to the centre before scaling, so the column grows about its middle.
    painter.translate(width() / 2.0, height() / 2.0);
    const double s = scale();
    painter.scale(s, s);
    double y = -columnHeight / 2.0;
    painter.setPen(Qt::white);
    painter.setFont(titleFont);
    painter.drawText(QRectF(-textWidth / 2.0, y, textWidth, titleBox.height()), flags, titleText);
    y += titleBox.height() + 6.0;
    painter.setFont(bodyFont);
    painter.drawText(QRectF(-textWidth / 2.0, y, textWidth, bodyBox.height()), flags, bodyText);
    y += bodyBox.height() + 32.0;
    if (!checkmark.isNull())
    {
        // The target is in logical units and the source in image pixels: at a pixel ratio of 2, an
        // image 64 across is drawn 32 wide.
        painter.drawPixmap(QRectF(QPointF(-checkSize.width() / 2.0, y), checkSize), checkmark,
                           QRectF(checkmark.rect()));
    }
    y += checkSize.height() + 16.0;
    painter.setFont(counterFont);
    painter.drawText(QRectF(-textWidth / 2.0, y, textWidth, counterBox.height()), flags, counter);
}

} // namespace kadenzo
