/*
 * Builds, paints and handles taps for one row of a settings list. The constructor turns the row's
 * type into a shape once, and the fixed height, the layout margins, the painted box and the tap
 * area are all worked out from it, so a change to one of them has to be matched in the others.
 * Whether the row has an action is settled in refreshAction, which runs at the end of construction
 * and again when the action is replaced. A tap is a left press followed by a release, both inside
 * the row's box, with m_down carrying the state between the two events.
 */
#include "widgets/page/settings_button.h"

#include "utils/styles/theme.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/elided_label.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kadenzo
{

namespace
{
// The inactive look's fill and border.
const QColor kInactiveFill = Theme::tabBarBorder;

// An asset drawn in one colour at a fixed size.
class TintedIcon : public QWidget
{
public:
    TintedIcon(QString path, QSize size, QColor color, QWidget* parent)
        : QWidget(parent), m_path(std::move(path)), m_color(color)
    {
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The pixmap is requested for the device's pixel ratio, then fitted to the widget's
        // logical size.
        painter.drawPixmap(rect(), tintedAssetPixmap(m_path, painter.device()->devicePixelRatioF(), m_color));
    }

private:
    QString m_path;
    QColor m_color;
};
} // namespace

// The values are, in order, the space above, the space below, the rounded top, the rounded bottom
// and the divider.
SettingsButtonShape settingsButtonShape(SettingsButtonType type)
{
    switch (type)
    {
    case SettingsButtonType::top:
        return {16, 0, true, false, true};
    case SettingsButtonType::center:
        return {0, 0, false, false, true};
    case SettingsButtonType::bottom:
        return {0, 16, false, true, false};
    case SettingsButtonType::individual:
        break;
    }
    // A row on its own leaves the switch by its break and gets 8 above and below, with all corners
    // round.
    return {8, 8, true, true, false};
}

SettingsButton::SettingsButton(SettingsButtonOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_shape(settingsButtonShape(m_options.type))
{
    setObjectName(QStringLiteral("settingsButton"));
    // A top row is 16 + 64 + 1 + 0 = 81 high, a center row 65, a bottom or individual row 80.
    setFixedHeight(m_shape.spaceAbove + kRowHeight + (m_shape.divider ? 1 : 0) + m_shape.spaceBelow);
    auto* row = new QHBoxLayout(this);
    // The divider's pixel counts as bottom margin, so the contents are centred in the 64 of the
    // row and not in 65.
    row->setContentsMargins(kInset, m_shape.spaceAbove, kInset,
                            m_shape.spaceBelow + (m_shape.divider ? 1 : 0));
    row->setSpacing(0);
    if (m_options.showsLinkIcon)
    {
        auto* icon = new TintedIcon(QStringLiteral("assets/images/info/open-website.png"), QSize(11, 11),
                                    Theme::darkText, this);
        icon->setObjectName(QStringLiteral("linkIcon"));
        row->addWidget(icon, 0, Qt::AlignVCenter);
        row->addSpacing(8);
    }
    m_title = new ElidedLabel(Theme::TextStyle::titleMedium, 0, this);
    m_title->setObjectName(QStringLiteral("settingsButtonTitle"));
    m_title->setText(m_options.title);
    m_title->setColor(Theme::darkText);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    if (m_options.subtitle)
    {
        row->addSpacing(6);
        m_subtitle = new ElidedLabel(Theme::TextStyle::bodyLarge, 0, this);
        m_subtitle->setObjectName(QStringLiteral("settingsButtonSubtitle"));
        m_subtitle->setText(*m_options.subtitle);
        row->addWidget(m_subtitle, 0, Qt::AlignVCenter);
    }
    // Takes the spare width, which pushes the trailing element and the arrow to the right end.
    row->addStretch(1);
    if (m_options.trailing)
    {
        // As a child of the row, the trailing widget is deleted along with it.
        m_options.trailing->setParent(this);
        row->addWidget(m_options.trailing, 0, Qt::AlignVCenter);
    }
    if (m_options.showsDisclosure)
    {
        // A widget rather than layout spacing, so that refreshAction can hide the gap together
        // with the arrow.
        m_arrowGap = new QWidget(this);
        m_arrowGap->setFixedWidth(m_options.trailing ? 16 : 0);
        row->addWidget(m_arrowGap);
        m_arrow = new AssetImageView(QStringLiteral("assets/images/general/disclosure-icon.png"),
                                     QSize(7, 12), this);
        m_arrow->setObjectName(QStringLiteral("disclosureArrow"));
        row->addWidget(m_arrow, 0, Qt::AlignVCenter);
    }
    // Comes last because it shows or hides the arrow and its gap, which must exist by then.
    refreshAction();
}

QRect SettingsButton::rowRect() const
{
    return QRect(0, m_shape.spaceAbove, width(), kRowHeight + (m_shape.divider ? 1 : 0));
}

void SettingsButton::setOnPressed(std::function<void()> onPressed)
{
    m_options.onPressed = std::move(onPressed);
    refreshAction();
}

void SettingsButton::setActive(bool active)
{
    // Only the fill in paintEvent depends on this flag, so a repaint is enough.
    m_options.isActive = active;
    update();
}

void SettingsButton::refreshAction()
{
    const bool hasAction = bool(m_options.onPressed);
    // The gap is created with the arrow, so this check covers both.
    if (m_arrow)
    {
        m_arrow->setVisible(hasAction);
        m_arrowGap->setVisible(hasAction);
    }
    setCursor(hasAction ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A press begun under the former action must not fire the new one on release.
    m_down = false;
}

void SettingsButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-wide border on whole pixels: a line centred at 0.5 covers 0
    // to 1. Without it the edges would blur.
    const QRectF box = QRectF(rowRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double top = m_shape.roundTop ? kRadius : 0;
    const double bottom = m_shape.roundBottom ? kRadius : 0;
    QPainterPath path;
    path.moveTo(box.left(), box.top() + top);
    // The path runs clockwise from the left edge. For a square corner the radius is 0, the arc's
    // rectangle is empty and adds nothing, and the straight lines meet in the corner.
    path.arcTo(QRectF(box.left(), box.top(), 2 * top, 2 * top), 180, -90);
    path.lineTo(box.right() - top, box.top());
    path.arcTo(QRectF(box.right() - 2 * top, box.top(), 2 * top, 2 * top), 90, -90);
    path.lineTo(box.right(), box.bottom() - bottom);
    path.arcTo(QRectF(box.right() - 2 * bottom, box.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 0, -90);
    path.lineTo(box.left() + bottom, box.bottom());
    path.arcTo(QRectF(box.left(), box.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
    path.closeSubpath();
    const QColor fill = m_options.isActive ? Theme::card : kInactiveFill;
    painter.setPen(QPen(fill, 1));
    painter.setBrush(fill);
    painter.drawPath(path);
    if (m_shape.divider)
    {
        const QRect row = rowRect();
        // QRect::bottom() is the last pixel line inside the rectangle: a top row starts at 16 and
        // is 65 high, so the divider lies at 80. It is painted after the fill, which would
        // otherwise cover it.
        painter.fillRect(QRect(kInset, row.bottom(), width() - 2 * kInset, 1), Theme::divider);
    }
}

void SettingsButton::mousePressEvent(QMouseEvent* event)
{
    // Presses in the outer space, with another button or without an action go to QWidget, which
    // ignores them so that the parent can have them.
    if (m_options.onPressed && event->button() == Qt::LeftButton &&
        rowRect().contains(event->position().toPoint()))
    {
        m_down = true;
        return;
    }
    QWidget::mousePressEvent(event);
}

void SettingsButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasDown = m_down;
    // Cleared before the action runs, so one press fires at most once, and a release outside the
    // box cancels it.
    m_down = false;
    if (wasDown && m_options.onPressed && rowRect().contains(event->position().toPoint()))
    {
        // A copy: the action may replace this row.
        const std::function<void()> pressed = m_options.onPressed;
        pressed();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

SettingsSectionWidget::SettingsSectionWidget(const QString& title, QWidget* parent)
    : QWidget(parent), m_title(new StyledLabel(Theme::TextStyle::titleMedium, this))
{
    setObjectName(QStringLiteral("settingsSectionWidget"));
    m_title->setText(title);
    m_title->setColor(Theme::darkText);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->addWidget(m_title);
}

} // namespace kadenzo
