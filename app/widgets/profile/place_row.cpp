/*
 * Builds and paints a tappable card row whose look follows from one test: whether the value handed
 * to setValue is empty. That test picks the label's text and colour and which of the two end
 * widgets is visible. A left press sets a flag that paintEvent reads to darken the card, and the
 * release clears it and may run the tap action. The clear button has its own callback and leaves
 * the row's text alone; the owner calls setValue to change it.
 */
#include "widgets/profile/place_row.h"

#include "utils/styles/theme.h"
#include "utils/styles/widget_resources.h"
#include "widgets/buttons/image_button.h"
#include "widgets/page/elided_label.h"
#include "widgets/page/profile_widget.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kadenzo
{

namespace
{
// The disclosure arrow turned a quarter turn to point down.
class DownArrow : public QWidget
{
public:
    explicit DownArrow(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("downArrow"));
        setFixedSize(12, 12);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Loaded at paint time with the widget's current pixel ratio, so the arrow follows a move
        // to a screen of another density.
        const QImage image =
            loadAssetImage(QStringLiteral("assets/images/general/disclosure-icon.png"), devicePixelRatioF());
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(width() / 2.0, height() / 2.0);
        // The origin is now the widget's centre, so the arrow turns in place: the fallback's tip
        // at (2.5, 0) lands at (0, 2.5), below the centre.
        painter.rotate(90);
        const QRectF target(-3.5, -6, 7, 12);
        if (image.isNull())
        {
            painter.setPen(QPen(Theme::text, 2));
            painter.drawPolyline(QPolygonF{{-2.5, -5}, {2.5, 0}, {-2.5, 5}});
            return;
        }
        painter.drawImage(target, image);
    }
};
} // namespace

PlaceRow::PlaceRow(std::function<void()> onTap, std::function<void()> onClear, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 16, 0);
    row->setSpacing(12);
    m_label = new ElidedLabel(Theme::TextStyle::bodyLarge, 0, this);
    m_label->setObjectName(QStringLiteral("placeText"));
    row->addWidget(m_label, 1);
    m_clear = new ImageButton(this);
    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_clear->setFixedSize(24, 24);
    m_clear->setImage(
        loadAssetImage(QStringLiteral("assets/images/general/clear-text-button.png"), devicePixelRatioF()));
    // Calling an empty std::function throws, hence the test inside the handler.
    connect(m_clear, &ImageButton::clicked, this,
            [onClear = std::move(onClear)]
            {
                if (onClear)
                {
                    onClear();
                }
            });
    row->addWidget(m_clear, 0, Qt::AlignVCenter);
    m_arrow = new DownArrow(this);
    row->addWidget(m_arrow, 0, Qt::AlignVCenter);
    setMinimumHeight(ProfileWidget::kHeight);
    setCursor(Qt::PointingHandCursor);
    // Must come last, as setValue uses the label, the button and the arrow. The row starts in its
    // prompt state with no text.
    setValue(QString(), QString());
}

void PlaceRow::setValue(const QString& value, const QString& prompt)
{
    m_prompting = value.isEmpty();
    m_label->setText(m_prompting ? prompt : value);
    m_label->setColor(m_prompting ? Theme::disabled : Theme::darkText);
    m_clear->setVisible(!m_prompting);
    m_arrow->setVisible(m_prompting);
}

QString PlaceRow::shownText() const
{
    return m_label->text();
}

QSize PlaceRow::sizeHint() const
{
    return QSize(335, ProfileWidget::kHeight);
}

void PlaceRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), ProfileWidget::kRadius, ProfileWidget::kRadius);
    painter.fillPath(path, m_down ? Theme::pageBackground.darker(104) : Theme::card);
}

void PlaceRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        m_down = true;
        update();
    }
}

void PlaceRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Worked out before m_down is cleared. A press that is released outside the row only removes
    // the darker fill.
    const bool tapped = m_down && rect().contains(event->position().toPoint());
    m_down = false;
    update();
    if (tapped && m_onTap)
    {
        // Run last, when the pressed state is already reset, so the action finds the row at rest.
        m_onTap();
    }
}

} // namespace kadenzo
