/*
 * Turns the open course's key count into a framed panel with one of two looks, locked or earned. A
 * build reads the count, chooses the colours, replaces the child widgets only when the look
 * changes, sets the texts and lays the children out by hand. The colour fade runs beside this: the
 * controller's value only asks for a repaint, and painting mixes the border and surface colours
 * from it. In the earned look heightForWidth() and place() share the same insets, gaps and key
 * height, so a change to one has to be made in the other too.
 */
#include "widgets/courses/drum_key_bottom_widget.h"

#include "models/state/course_model.h"
#include "services/clock/animation_controller.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/courses/drum_keys_widget.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/styled_label.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "app_localizations.h"

namespace kadenzo
{

const QColor DrumKeyBottomWidget::kGold(0xC8, 0xA9, 0x00);

namespace
{

const QColor kDarkBorder(0x26, 0x26, 0x26);
const QColor kLightSurface(0xF8, 0xF8, 0xF8);
// Alpha 229 of 255 leaves the locked surface about 90 % opaque, so a little of what lies behind
// the panel shows.
const QColor kDarkSurface(0x46, 0x46, 0x46, 229);
constexpr int kBorder = 3;
constexpr double kOuterRadius = 20.0;
constexpr double kInnerRadius = 15.0;
constexpr int kPanelPadding = 16;
const QString kPanelLock = QStringLiteral("assets/images/courses/course-lock.png");

// The keys of the open course: the course whose id is the first chapter's
// course id; none without chapters or such a course.
int openCourseKeys(const CourseModel* model)
{
    // A null model, an empty chapter list and a null first chapter all count as 0 keys, which
    // build() shows as the locked look.
    if (!model || model->chapters().isEmpty() || !model->chapters().first())
    {
        return 0;
    }
    const std::int64_t courseId = model->chapters().first()->courseId;
    for (const Course& course : model->courses())
    {
        if (course.id == courseId)
        {
            return int(course.earnedDrumKeys);
        }
    }
    return 0;
}

// Mixes each channel on its own, alpha included, and rounds to the nearest integer; t = 0 gives
// `from`, t = 1 gives `to`. Halfway from kDarkBorder (38, 38, 38) to kGold (200, 169, 0) the
// result is (119, 104, 19).
QColor mix(const QColor& from, const QColor& to, double t)
{
    const auto lerp = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(lerp(from.red(), to.red()), lerp(from.green(), to.green()), lerp(from.blue(), to.blue()),
                  lerp(from.alpha(), to.alpha()));
}

// A picture at its own size.
class AssetPicture : public QWidget
{
public:
    AssetPicture(QString asset, QWidget* parent) : QWidget(parent), m_asset(std::move(asset))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override
    {
        // Asked in logical units: at a device pixel ratio of 2 a pixmap 80 pixels wide takes 40
        // units.
        return assetPixmap(m_asset, devicePixelRatioF()).deviceIndependentSize().toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPixmap image = assetPixmap(m_asset, devicePixelRatioF());
        painter.drawPixmap(QRectF(rect()), image, QRectF(image.rect()));
    }

private:
    QString m_asset;
};

} // namespace

DrumKeyBottomWidget::DrumKeyBottomWidget(CourseModel* model, QWidget* parent, Clock* clock,
                                         FrameTicker* ticker, AnimatedImageModel* animations)
    : QWidget(parent), m_model(model), m_clock(clock), m_ticker(ticker), m_animations(animations),
      m_look(new AnimationController(std::chrono::milliseconds(kLookMs), ticker, this))
{
    setObjectName(QStringLiteral("drumKeyPanel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(m_look, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    if (m_model)
    {
        connect(m_model, &StateModel::changed, this, &DrumKeyBottomWidget::build);
    }
    // The first build needs m_look, so it runs after the controller is made.
    build();
}

DrumKeyBottomWidget::~DrumKeyBottomWidget() = default;

QColor DrumKeyBottomWidget::borderColour() const
{
    return mix(m_borderFrom, m_borderTo, m_look->value());
}

QColor DrumKeyBottomWidget::surfaceColour() const
{
    return mix(m_surfaceFrom, m_surfaceTo, m_look->value());
}

void DrumKeyBottomWidget::build()
{
    const int keys = openCourseKeys(m_model);
    if (!m_firstKeys)
    {
        m_firstKeys = keys;
    }
    m_keys = keys;
    const bool earned = keys != 0;
    const QColor border = earned ? kGold : kDarkBorder;
    const QColor surface = earned ? kLightSurface : kDarkSurface;
    // The first build sets both ends of the fade to the same colour and the value to 1, so the
    // panel appears in its final colours without a fade.
    if (!m_earnedLook)
    {
        m_borderFrom = m_borderTo = border;
        m_surfaceFrom = m_surfaceTo = surface;
        m_look->setValue(1.0);
    }
    else if (*m_earnedLook != earned)
    {
        // The colours on screen become the new start, so a look that changes back in mid-fade does
        // not jump. They must be read before the targets are replaced and the value returns to 0,
        // as both go into the mix.
        m_borderFrom = borderColour();
        m_surfaceFrom = surfaceColour();
        m_borderTo = border;
        m_surfaceTo = surface;
        m_look->setValue(0.0);
        m_look->forward();
    }

    const AppLocalizations& texts = localizations(this);
    // Compared before m_earnedLook is overwritten. An empty optional differs from either bool, so
    // the first build counts as a change and creates the children.
    const bool shapeChanged = m_earnedLook != earned;
    m_earnedLook = earned;
    DrumKeysConfig config;
    config.alignment = DrumKeysAlignment::spaceEvenly;
    config.lightSilhouettes = false;
    if (earned)
    {
        config.earnedKeys = *m_firstKeys;
        // With 1 key at the first build and 3 now, one key is lit at once and two play in. If the
        // count falls from 2 to 1 this is -1, and the row then lights just the first key, since it
        // adds the two numbers.
        config.newKeys = keys - *m_firstKeys;
        config.keyWidth = 76;
        config.keyHeight = 120;
        // Three keys of 76 take 228 of the 246, which leaves four gaps of 4.5 between and beside
        // them.
        config.rowWidth = 246;
    }
    else
    {
        config.keyWidth = 60;
        config.keyHeight = 95;
    }
    if (shapeChanged)
    {
        // The old row goes with its controllers and pending starts, so the new row's keys begin
        // from rest. On the first build these pointers are null, and deleting null does nothing.
        delete m_keysWidget;
        delete m_title;
        delete m_body;
        delete m_lock;
        // Each look creates just one of title and lock; the other has to be null, because the
        // layout and the loop below test for it.
        m_title = nullptr;
        m_lock = nullptr;
        m_keysWidget = new DrumKeysWidget(config, this, m_clock, m_ticker, m_animations);
        m_body = new StyledLabel(Theme::TextStyle::bodyMedium, this);
        m_body->setAlignment(Qt::AlignHCenter);
        if (earned)
        {
            m_title = new StyledLabel(Theme::TextStyle::titleLarge, this);
            m_title->setTextStyle(Theme::TextStyle::titleLarge, 2);
            m_title->setAlignment(Qt::AlignHCenter);
            m_title->setColor(kGold);
            m_title->setText(texts.courseCompleted2Title());
            m_body->setColor(Theme::darkText);
        }
        else
        {
            m_lock = new AssetPicture(kPanelLock, this);
            m_body->setColor(Qt::white);
            m_body->setText(texts.earnDrumKeysBody());
        }
        // Qt does not show a child added to a parent that is already visible, so each one is shown
        // here.
        for (QWidget* child : {static_cast<QWidget*>(m_keysWidget), static_cast<QWidget*>(m_title),
                               static_cast<QWidget*>(m_lock), static_cast<QWidget*>(m_body)})
        {
            if (child)
            {
                child->show();
            }
        }
    }
    else
    {
        // With the look unchanged the row is kept, so keys that are playing or have played in keep
        // their state.
        m_keysWidget->setConfig(config);
    }
    // Set on every build, since the count can change within the earned look; the locked hint is
    // set once, when its label is made.
    if (earned)
    {
        if (keys == 3)
        {
            m_body->setText(texts.allDrumKeysEarnedBody());
        }
        else if (keys == 1)
        {
            m_body->setText(texts.earnedDrumKeyTitle() + QLatin1Char(' ') + texts.drumKeysEarnedBody());
        }
        else
        {
            m_body->setText(texts.earnedDrumKeysTitle(keys) + QLatin1Char(' ') + texts.drumKeysEarnedBody());
        }
    }
    // A new text or look can change the height for the same width. The children are placed at once
    // as well, because no resize event comes if the panel's size stays as it is.
    updateGeometry();
    place();
    update();
}

int DrumKeyBottomWidget::heightForWidth(int width) const
{
    // The border and padding take 19 units on each side, so a width of 343 leaves 305 for the
    // labels; the floor of 1 keeps their width positive in a very narrow panel.
    const int inner = std::max(1, width - 2 * (kBorder + kPanelPadding));
    if (m_earnedLook.value_or(false))
    {
        return 2 * (kBorder + kPanelPadding) + (m_title ? m_title->heightForWidth(inner) : 0) + 12 + 120 +
               12 + (m_body ? m_body->heightForWidth(inner) : 0);
    }
    // The locked height does not depend on the width or the hint's length: 38 + 95 + 48 = 181.
    return 2 * (kBorder + kPanelPadding) + 95 + 2 * 24;
}

QSize DrumKeyBottomWidget::sizeHint() const
{
    return QSize(343, heightForWidth(343));
}

void DrumKeyBottomWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void DrumKeyBottomWidget::place()
{
    const QRect inner = rect().adjusted(kBorder + kPanelPadding, kBorder + kPanelPadding,
                                        -(kBorder + kPanelPadding), -(kBorder + kPanelPadding));
    if (!m_keysWidget || !m_body)
    {
        return;
    }
    if (m_earnedLook.value_or(false))
    {
        // Title, keys and body stack from the top, 12 units apart.
        int y = inner.top();
        const int titleHeight = m_title ? m_title->heightForWidth(inner.width()) : 0;
        if (m_title)
        {
            m_title->setGeometry(inner.left(), y, inner.width(), titleHeight);
        }
        y += titleHeight + 12;
        m_keysWidget->setGeometry(inner.left(), y, inner.width(), 120);
        y += 120 + 12;
        m_body->setGeometry(inner.left(), y, inner.width(), m_body->heightForWidth(inner.width()));
        return;
    }
    // The keys fill the panel; the lock and the hint stand centred over them.
    m_keysWidget->setGeometry(inner);
    const QSize lock = m_lock ? m_lock->sizeHint() : QSize();
    const int bodyHeight = m_body->heightForWidth(inner.width());
    const int column = lock.height() + 8 + bodyHeight;
    // Lock, gap and hint are centred as one column. In a 343 × 181 panel the centre is at y = 90,
    // so a column of 80 would start at 50.
    int y = inner.center().y() - column / 2;
    if (m_lock)
    {
        m_lock->setGeometry(inner.center().x() - lock.width() / 2, y, lock.width(), lock.height());
        m_lock->raise();
    }
    y += lock.height() + 8;
    m_body->setGeometry(inner.left(), y, inner.width(), bodyHeight);
    m_body->raise();
}

void DrumKeyBottomWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outer;
    outer.addRoundedRect(QRectF(rect()), kOuterRadius, kOuterRadius);
    QPainterPath surface;
    surface.addRoundedRect(QRectF(rect()).adjusted(kBorder, kBorder, -kBorder, -kBorder), kInnerRadius,
                           kInnerRadius);
    // The border is a ring: what lies behind shows through the surface.
    painter.fillPath(outer.subtracted(surface), borderColour());
    // Painted apart from the ring, so a translucent surface does not mix with the border colour
    // beneath it.
    painter.fillPath(surface, surfaceColour());
}

} // namespace kadenzo
