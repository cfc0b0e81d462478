#include "screens/settings/settings_page.h"

#include "utils/theme.h"
#include "widgets/navigation/navigator.h"
#include "widgets/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kadenzo
{
namespace
{
constexpr int kCloseSize = 40;

// The close control: a thin cross.
class CloseButton : public QPushButton
{
public:
    explicit CloseButton(QWidget* parent) : QPushButton(parent)
    {
        setObjectName(QStringLiteral("closeButton"));
        setFixedSize(kCloseSize, kCloseSize);
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isDown() ? 0.5 : 1.0);
        painter.setPen(QPen(Theme::darkText, 2.0, Qt::SolidLine, Qt::RoundCap));
        const QPointF centre = QRectF(rect()).center();
        constexpr double half = 7.0;
        painter.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
        painter.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
    }
};
} // namespace

SettingsPage::SettingsPage(const QString& title, QWidget* parent) : QWidget(parent)
{
    auto* topBar = new QWidget(this);
    topBar->setObjectName(QStringLiteral("topBar"));
    topBar->setFixedHeight(kTopBarHeight);
    auto* bar = new QHBoxLayout(topBar);
    bar->setContentsMargins(8, 0, 8, 0);
    m_close = new CloseButton(topBar);
    connect(m_close, &QPushButton::clicked, this,
            [this]
            {
                if (m_onClose)
                {
                    m_onClose();
                }
                else if (Navigator* navigator = Navigator::of(this))
                {
                    navigator->pop();
                }
            });
    auto* titleLabel = new StyledLabel(Theme::TextStyle::headlineSmall, topBar);
    titleLabel->setObjectName(QStringLiteral("pageTitle"));
    titleLabel->setText(title);
    titleLabel->setColor(Theme::darkText);
    titleLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_close);
    bar->addWidget(titleLabel, 1, Qt::AlignVCenter);
    bar->addSpacing(kCloseSize);

    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("pageColumn"));
    content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(kSideMargin, 8, kSideMargin, 24);
    m_column->setSpacing(12);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(content);
    QPalette background = m_scroll->viewport()->palette();
    background.setColor(QPalette::Window, Theme::pageBackground);
    m_scroll->viewport()->setPalette(background);
    m_scroll->viewport()->setAutoFillBackground(true);

    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
    m_outer->addWidget(topBar);
    m_outer->addWidget(m_scroll, 1);
}

QPushButton* SettingsPage::addBottomButton(const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QStringLiteral("bottomButton"));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(48);
    button->setFont(Theme::font(Theme::TextStyle::titleMedium));
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none;"
                                         " border-radius: 24px; }"
                                         "QPushButton:pressed { background: %2; }")
                              .arg(Theme::accentBlue.name(), Theme::accentBlue.darker(115).name()));
    auto* row = new QHBoxLayout();
    row->setContentsMargins(kSideMargin, 8, kSideMargin, 20);
    row->addWidget(button);
    m_outer->addLayout(row);
    return button;
}

StyledLabel* SettingsPage::heading(const QString& text, QWidget* parent)
{
    auto* label = new StyledLabel(Theme::TextStyle::titleMedium, parent);
    label->setText(text);
    label->setColor(Theme::darkText);
    return label;
}

StyledLabel* SettingsPage::paragraph(const QString& text, QWidget* parent)
{
    auto* label = new StyledLabel(Theme::TextStyle::bodyMedium, parent);
    label->setText(text);
    label->setColor(Theme::text);
    return label;
}

void SettingsPage::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Theme::pageBackground);
}

} // namespace kadenzo
