/*
 * Lays three pages side by side on a strip three times as wide as the widget and shows one by
 * moving the strip sideways. Drags, wheel steps and the slide animation end in setPage(), which
 * clamps the fractional page position, passes it to the indicator and lays the strip out again. A
 * press stops a running slide first, because both would write the same position, and the release
 * starts a new slide to a whole page.
 */
#include "widgets/account/signed_out_carousel_widget.h"

#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace SignedOutCarouselTypeExtension
{
QString title(SignedOutCarouselType type)
{
    const AppLocalizations& texts = AppLocalization::instance();
    switch (type)
    {
    case SignedOutCarouselType::drumKits:
        return texts.signUpReason1Title();
    case SignedOutCarouselType::sync:
        return texts.signUpReason2Title();
    case SignedOutCarouselType::handedness:
        return texts.signUpReason3Title();
    }
    // Reached only by a value outside the enumerators, which gets an empty text.
    return {};
}

QString description(SignedOutCarouselType type)
{
    const AppLocalizations& texts = AppLocalization::instance();
    switch (type)
    {
    case SignedOutCarouselType::drumKits:
        return texts.signUpReason1Body();
    case SignedOutCarouselType::sync:
        return texts.signUpReason2Body();
    case SignedOutCarouselType::handedness:
        return texts.signUpReason3Body();
    }
    return {};
}

QString image(SignedOutCarouselType type)
{
    // The enumerator's number is part of the file name: drumKits is 0 and loads
    // sign-out-carousel0.png. Reordering the enum therefore changes which picture goes with which
    // text.
    return QStringLiteral("assets/images/account/sign-out-carousel%1.png").arg(static_cast<int>(type));
}
} // namespace SignedOutCarouselTypeExtension

namespace
{
// Has to match both the enumerators, which the constructor casts from 0 upwards, and the size of
// the m_pages array.
constexpr int kPageCount = 3;
constexpr QSize kImageSize(320, 220);

bool narrowWindow()
{
    // Measures the application's root widget, not the carousel itself; without a root the window
    // counts as wide.
    const QWidget* root = appContext().root;
    return root != nullptr && root->width() <= 375;
}

// One page: the picture scaled down to the free height, the title and the
// description, centred; empty when too low.
class CarouselPage : public QWidget
{
public:
    explicit CarouselPage(SignedOutCarouselType type, QWidget* parent = nullptr)
        : QWidget(parent),
          m_image(new AssetImageView(SignedOutCarouselTypeExtension::image(type), kImageSize, this)),
          m_title(new StyledLabel(Theme::TextStyle::headlineMedium, this)),
          m_body(new StyledLabel(Theme::TextStyle::bodyLarge, this))
    {
        setObjectName(QStringLiteral("carouselPage%1").arg(static_cast<int>(type)));
        m_title->setText(SignedOutCarouselTypeExtension::title(type));
        m_title->setAlignment(Qt::AlignHCenter);
        m_title->setColor(Theme::darkText);
        m_body->setText(SignedOutCarouselTypeExtension::description(type));
        m_body->setAlignment(Qt::AlignHCenter);
        m_body->setColor(Theme::text);
    }

    bool showsContent() const { return !m_title->isHidden(); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Below the minimum all three children are hidden and keep their old geometry; the next
        // resize that is high enough places them again.
        const bool shown = height() >= SignedOutCarouselWidget::kMinimumPageHeight;
        m_image->setVisible(shown);
        m_title->setVisible(shown);
        m_body->setVisible(shown);
        if (!shown)
        {
            return;
        }
        const int gap = narrowWindow() ? 8 : 16;
        const int textWidth = std::max(0, width() - 32);
        const int titleHeight = m_title->heightForWidth(textWidth);
        const int bodyHeight = m_body->heightForWidth(textWidth);
        // The texts take their height first and the picture gets the rest. At height 250 with a
        // title of 36, a body of 72 and gaps of 16, 250 - 36 - 72 - 32 leaves 110.
        const int imageRoom = std::max(0, height() - titleHeight - bodyHeight - 2 * gap);
        // The smallest ratio wins, so the picture keeps its proportions and is never enlarged: a
        // room of 110 gives 110 / 220 = 0.5 and a picture of 160 by 110, if the width allows it.
        const double scale =
            std::min({1.0, double(imageRoom) / kImageSize.height(), double(width()) / kImageSize.width()});
        const QSize image(int(kImageSize.width() * scale), int(kImageSize.height() * scale));
        m_image->setGeometry((width() - image.width()) / 2, 0, image.width(), image.height());
        int y = image.height() + gap;
        m_title->setGeometry(16, y, textWidth, titleHeight);
        y += titleHeight + gap;
        m_body->setGeometry(16, y, textWidth, bodyHeight);
    }

private:
    AssetImageView* m_image;
    StyledLabel* m_title;
    StyledLabel* m_body;
};
} // namespace

CarouselPageIndicator::CarouselPageIndicator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageIndicator"));
    setFixedSize(40, 8);
}

void CarouselPageIndicator::setPage(double page)
{
    m_page = page;
    update();
}

QRectF CarouselPageIndicator::currentDot() const
{
    // A step of 16 is one dot plus one gap, so page 1.5 puts the left edge at 24, halfway between
    // the second and third dots.
    return {m_page * 16.0, 0.0, 8.0, 8.0};
}

void CarouselPageIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Slots 0, 2 and 4 put the white dots at 0, 16 and 32, exactly where currentDot() stands on
    // whole pages. The grey dot is painted last so that it covers the white one.
    for (int slot = 0; slot < 5; slot += 2)
    {
        painter.drawEllipse(QRectF(slot * 8.0, 0.0, 8.0, 8.0));
    }
    painter.setBrush(QColor(0xC9, 0xC9, 0xC9));
    painter.drawEllipse(currentDot());
}

SignedOutCarouselWidget::SignedOutCarouselWidget(QWidget* parent)
    : QWidget(parent), m_strip(new QWidget(this)), m_indicator(new CarouselPageIndicator(this)),
      m_slide(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("SignedOutCarouselWidget"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::OpenHandCursor);
    for (int index = 0; index < kPageCount; ++index)
    {
        // The pages are children of the strip, so moving the strip moves them all and the carousel
        // clips whatever lies outside it.
        m_pages[static_cast<std::size_t>(index)] =
            new CarouselPage(static_cast<SignedOutCarouselType>(index), m_strip);
    }
    m_slide->setDuration(300);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setPage(value.toDouble()); });
}

void SignedOutCarouselWidget::setPage(double page)
{
    // The clamp also stops a drag at the first and last page instead of showing empty space.
    m_page = std::clamp(page, 0.0, double(kPageCount - 1));
    m_indicator->setPage(m_page);
    relayout();
}

void SignedOutCarouselWidget::animateToPage(int page)
{
    m_slide->stop();
    // Starting from the current position, which may be fractional after a drag or a stopped slide,
    // keeps the strip from jumping. Callers may pass -1 or 3; the end value is clamped.
    m_slide->setStartValue(m_page);
    m_slide->setEndValue(double(std::clamp(page, 0, kPageCount - 1)));
    m_slide->start();
}

int SignedOutCarouselWidget::pagerHeight() const
{
    const int gap = narrowWindow() ? 12 : 24;
    return std::max(0, height() - m_indicator->height() - gap);
}

void SignedOutCarouselWidget::resizeEvent(QResizeEvent*)
{
    relayout();
}

void SignedOutCarouselWidget::relayout()
{
    const int pageWidth = width();
    const int pager = pagerHeight();
    // At page 1.5 and a width of 300 the strip is 900 wide and starts at -450, which shows the
    // right half of the second page and the left half of the third.
    m_strip->setGeometry(int(std::lround(-m_page * pageWidth)), 0, pageWidth * kPageCount, pager);
    for (int index = 0; index < kPageCount; ++index)
    {
        m_pages[static_cast<std::size_t>(index)]->setGeometry(index * pageWidth, 0, pageWidth, pager);
    }
    m_indicator->move((width() - m_indicator->width()) / 2, height() - m_indicator->height());
}

void SignedOutCarouselWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        return;
    }
    m_slide->stop();
    m_dragging = true;
    m_dragStartX = event->position().x();
    m_dragStartPage = m_page;
    setCursor(Qt::ClosedHandCursor);
}

void SignedOutCarouselWidget::mouseMoveEvent(QMouseEvent* event)
{
    // The width is the divisor below. Moving left by 150 at a width of 300 adds 0.5 to the
    // starting position.
    if (m_dragging && width() > 0)
    {
        setPage(m_dragStartPage - (event->position().x() - m_dragStartX) / width());
    }
}

void SignedOutCarouselWidget::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_dragging)
    {
        return;
    }
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    // A drag of a fifth of a page turns it.
    const double moved = m_page - m_dragStartPage;
    // The start is rounded because a press can catch a slide midway. The target is at most one
    // page from it, however far the drag went; a shorter drag slides back.
    int target = int(std::lround(m_dragStartPage));
    if (moved > 0.2)
    {
        target += 1;
    }
    else if (moved < -0.2)
    {
        target -= 1;
    }
    animateToPage(target);
}

void SignedOutCarouselWidget::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const int step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    // Steps that arrive during a slide are dropped, so a burst of wheel events doesn't run through
    // several pages. A negative step goes forward.
    if (step != 0 && m_slide->state() != QAbstractAnimation::Running)
    {
        animateToPage(int(std::lround(m_page)) + (step < 0 ? 1 : -1));
    }
    // Accepted even when the step was dropped, so that the event doesn't go on to scroll a parent.
    event->accept();
}

} // namespace kadenzo
