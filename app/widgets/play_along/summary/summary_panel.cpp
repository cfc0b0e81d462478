/*
 * Paints a rounded box with a header and shows a body widget below it through a clip whose height
 * can animate. The setters store their value and then call relayout() or request a repaint;
 * relayout() is the one place that positions the children and fixes the panel's height. It and
 * paintEvent() both work inwards from the right edge, past the chevron, the trailing text and then
 * the trailing widget, so their offsets must change together.
 */
#include "widgets/play_along/summary/summary_panel.h"

#include "utils/styles/theme.h"
#include "widgets/buttons/image_button.h"
#include "widgets/page/asset_image.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kadenzo
{

namespace
{

constexpr int kSide = 16;
constexpr int kHeaderPadding = 24;
constexpr int kChevronSize = 16;
constexpr int kGap = 10;
const QColor kBox(0xF8, 0xF8, 0xF8);
const QString kChevron = QStringLiteral("assets/images/highway/chevron.png");
const QString kInfo = QStringLiteral("assets/images/hardware/device-info.png");

QFont titleFont()
{
    return Theme::font(Theme::TextStyle::titleMedium);
}

} // namespace

SummaryPanel::SummaryPanel(const QString& title, bool foldable, QWidget* parent)
    : QWidget(parent), m_title(title), m_foldable(foldable)
{
    m_bodyClip = new QWidget(this);
    m_bodyClip->setObjectName(QStringLiteral("summaryPanelBody"));
    // Being a member, the animation is destroyed before the QWidget base deletes its children and
    // leaves the parent's list by itself, so it is not deleted twice.
    m_bodyAnimation.setParent(this);
    m_bodyAnimation.setDuration(300);
    connect(&m_bodyAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value)
            {
                // Each step stores the height actually shown, from which setBodyHeight() can start
                // again midway.
                m_shownBodyHeight = value.toDouble();
                relayout();
            });
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The header is painted: its texts are the panel's name.
    setAccessibleName(m_title);
    relayout();
}

void SummaryPanel::setInfoAction(std::function<void(QWidget* anchor)> pressed)
{
    m_infoAction = std::move(pressed);
    // The button is made on the first call only. Later calls just replace the action, which the
    // click handler reads at the time of the click.
    if (!m_info)
    {
        m_info = new ImageButton(this);
        m_info->setObjectName(QStringLiteral("summaryPanelInfo"));
        m_info->setImage(assetPixmap(kInfo, devicePixelRatioF()).toImage());
        m_info->setCursor(Qt::PointingHandCursor);
        connect(m_info, &QAbstractButton::clicked, this,
                [this]
                {
                    if (m_infoAction)
                    {
                        m_infoAction(m_info);
                    }
                });
    }
    relayout();
}

void SummaryPanel::setTrailingText(const QString& text, const QColor& color)
{
    m_trailingText = text;
    m_trailingColor = color;
    // The painted texts are invisible to assistive tools, so the name carries both, such as
    // "Title, 85%".
    setAccessibleName(text.isEmpty() ? m_title : m_title + QStringLiteral(", ") + text);
    update();
}

// Replaces the current trailing widget, and null just removes it. The old one is deleted later,
// from the event loop, and the new one becomes a child of the panel.
void SummaryPanel::setTrailingWidget(QWidget* widget)
{
    if (m_trailing)
    {
        m_trailing->deleteLater();
    }
    m_trailing = widget;
    if (widget)
    {
        widget->setParent(this);
        // Lets a press on the widget reach the panel, so that part of the header folds it too.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget->show();
    }
    relayout();
}

void SummaryPanel::setChevronUp(bool up)
{
    m_chevronUp = up;
    update();
}

void SummaryPanel::setBody(QWidget* body)
{
    m_body = body;
    body->setParent(m_bodyClip);
    // Needed because setParent() hides a widget.
    body->show();
    relayout();
}

void SummaryPanel::setBodyLayoutHeight(int height)
{
    m_bodyLayoutHeight = height;
    relayout();
}

void SummaryPanel::setBodyHeight(int height, bool animated)
{
    m_targetBodyHeight = height;
    // Stops a running animation first, or its next step would overwrite the height set here.
    m_bodyAnimation.stop();
    if (!animated || std::abs(m_shownBodyHeight - height) < 0.5)
    {
        m_shownBodyHeight = height;
        relayout();
        return;
    }
    // Starts from the shown height, not the former target: a panel closed again when 90 is showing
    // runs from 90 to 0 without a jump.
    m_bodyAnimation.setStartValue(m_shownBodyHeight);
    m_bodyAnimation.setEndValue(double(height));
    m_bodyAnimation.start();
}

void SummaryPanel::setBottomGap(int gap)
{
    m_bottomGap = gap;
    relayout();
}

int SummaryPanel::headerHeight() const
{
    // A title font 20 high gives 24 + 20 + 24 = 68.
    return kHeaderPadding * 2 + QFontMetrics(titleFont()).height();
}

void SummaryPanel::relayout()
{
    const int header = headerHeight();
    const int body = int(std::lround(m_shownBodyHeight));
    // On a visible panel this can call resizeEvent() and so this method again. The nested call
    // finds the height already right, which ends the recursion.
    setFixedHeight(header + body + m_bottomGap);
    m_bodyClip->setGeometry(0, header, width(), body);
    if (m_body)
    {
        // The body keeps its full layout height inside the clip, so its content does not move
        // while folding.
        m_body->setGeometry(0, 0, width(), m_bodyLayoutHeight);
    }
    int right = width() - kSide;
    if (m_foldable)
    {
        right -= kChevronSize + kGap;
    }
    if (m_trailing)
    {
        const QSize hint = m_trailing->sizeHint();
        // Leaves room for the text that paintEvent() draws to the right of the widget. At width
        // 400 a foldable panel has right = 400 - 16 - 26 = 358, and a text 40 wide moves the
        // widget's right edge to 308.
        const int textWidth =
            m_trailingText.isEmpty() ? 0 : QFontMetrics(titleFont()).horizontalAdvance(m_trailingText) + kGap;
        m_trailing->setGeometry(right - textWidth - hint.width(), (header - hint.height()) / 2, hint.width(),
                                hint.height());
    }
    if (m_info)
    {
        const QSize hint = m_info->sizeHint();
        const int titleWidth = QFontMetrics(titleFont()).horizontalAdvance(m_title);
        m_info->setGeometry(kSide + titleWidth + kGap, (header - hint.height()) / 2, hint.width(),
                            hint.height());
    }
    update();
}

void SummaryPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The clip, body and trailing widget depend on the width, so they are placed again.
    relayout();
}

void SummaryPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = m_foldable ? 10 : 20;
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(box, kBox);

    const int header = headerHeight();
    painter.setFont(titleFont());
    painter.setPen(Theme::darkText);
    painter.drawText(QRect(kSide, 0, width() - 2 * kSide, header), Qt::AlignLeft | Qt::AlignVCenter, m_title);

    int right = width() - kSide;
    if (m_foldable)
    {
        const QPixmap chevron = assetPixmap(kChevron, devicePixelRatioF());
        const QRectF target(right - kChevronSize, (header - kChevronSize) / 2.0, kChevronSize, kChevronSize);
        painter.save();
        // With the origin at the chevron's centre, the half turn below flips it in place.
        painter.translate(target.center());
        if (!m_chevronUp)
        {
            painter.rotate(180);
        }
        // The source is the pixmap's full pixel size, so a high-resolution image is scaled into
        // the 16 by 16 target.
        painter.drawPixmap(QRectF(-kChevronSize / 2.0, -kChevronSize / 2.0, kChevronSize, kChevronSize),
                           chevron, QRectF(QPointF(0, 0), chevron.size()));
        painter.restore();
        right -= kChevronSize + kGap;
    }
    if (!m_trailingText.isEmpty())
    {
        painter.setPen(m_trailingColor);
        painter.drawText(QRect(kSide, 0, right - kSide, header), Qt::AlignRight | Qt::AlignVCenter,
                         m_trailingText);
    }
}

void SummaryPanel::mousePressEvent(QMouseEvent* event)
{
    // Remembers a left press on the header of a foldable panel; any other press clears the flag,
    // so its release reports nothing.
    m_pressed =
        m_foldable && event->button() == Qt::LeftButton && headerRect().contains(event->position().toPoint());
    event->accept();
}

void SummaryPanel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool inside = headerRect().contains(event->position().toPoint());
    // The release must be in the header as well, so dragging off it cancels the press.
    if (m_pressed && inside)
    {
        // Cleared before the signal, so handlers run with the press already finished.
        m_pressed = false;
        emit headerPressed();
    }
    m_pressed = false;
    event->accept();
}

} // namespace kadenzo
