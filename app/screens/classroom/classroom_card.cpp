#include "screens/classroom/classroom_card.h"

#include "utils/styles/theme.h"
#include "utils/styles/widget_resources.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace kadenzo
{

namespace
{
// The highway's chevron turned a quarter turn clockwise.
class Chevron : public QWidget
{
public:
    Chevron()
    {
        setFixedSize(16, 16);
        m_image = loadAssetImage(QStringLiteral("assets/images/highway/chevron.png"), devicePixelRatioF());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_image.isNull())
        {
            return;
        }
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(90);
        painter.drawImage(QRectF(-8, -8, 16, 16), m_image);
    }

private:
    QImage m_image;
};

// The divider between two rows. It paints itself rather than filling its
// background: a widget that fills its background opaque counts as opaque,
// and Qt leaves the pixels under it to it alone, its ancestors paint nothing
// there. Drawn half transparent (an inert card's opacity effect, a fading
// page) or over part of a pixel (a scaled canvas), it then mixed with
// whatever that pixel held before, such as a closed page's text.
class ThinLine : public QWidget
{
public:
    ThinLine() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::divider);
    }
};
} // namespace

ClassroomCard::ClassroomCard(const QString& title, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(12);
    auto* top = new QHBoxLayout();
    m_title = new StyledLabel(Theme::TextStyle::titleMedium);
    m_title->setObjectName(QStringLiteral("cardTitle"));
    m_title->setText(title);
    m_title->setColor(Theme::darkText);
    top->addWidget(m_title, 1);
    if (m_onTap)
    {
        top->addWidget(new Chevron(), 0, Qt::AlignVCenter);
        setCursor(Qt::PointingHandCursor);
    }
    m_column->addLayout(top);
}

StyledLabel* ClassroomCard::addRow(const QString& imageAsset, const QString& label, const QString& value)
{
    if (!m_values.isEmpty())
    {
        m_column->addWidget(new ThinLine());
    }
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    row->addWidget(new AssetImageView(imageAsset, QSize(28, 28)));
    auto* name = new StyledLabel(Theme::TextStyle::bodyLarge);
    name->setText(label);
    row->addWidget(name, 1);
    auto* shown = new StyledLabel(Theme::TextStyle::titleSmall);
    shown->setObjectName(QStringLiteral("cardValue"));
    shown->setText(value);
    shown->setColor(Theme::darkText);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(shown, 1);
    m_column->addLayout(row);
    m_values.append(shown);
    return shown;
}

void ClassroomCard::addWidget(QWidget* widget)
{
    m_column->addWidget(widget);
}

QStringList ClassroomCard::values() const
{
    QStringList result;
    for (const StyledLabel* value : m_values)
    {
        result.append(value->text());
    }
    return result;
}

void ClassroomCard::tap()
{
    if (m_onTap)
    {
        m_onTap();
    }
}

void ClassroomCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::card);
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

void ClassroomCard::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(static_cast<bool>(m_onTap));
}

void ClassroomCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()))
    {
        tap();
    }
}

} // namespace kadenzo
