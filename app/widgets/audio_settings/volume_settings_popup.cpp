/*
 * Stacks a title bar with a close button above a volume panel and paints the sheet behind them.
 * The constructor builds everything once: it reads its own two texts from the resources, then
 * passes the resources on to the panel, which does all the work with the model. Closing is left to
 * the callback; the popup does not hide or delete itself.
 */
#include "widgets/audio_settings/volume_settings_popup.h"

#include "widgets/buttons/flat_text_button.h"
#include "widgets/page/widget_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace kadenzo
{
namespace
{
constexpr double kCornerRadius = 16.0;
constexpr int kTitlePixelSize = 17;
constexpr int kActionPixelSize = 15;
} // namespace

VolumeSettingsPopup::VolumeSettingsPopup(VolumeModel& model, VolumeSettingsWidget::Resources resources,
                                         std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("volumeSettingsPopup"));
    // Falls back to the English texts when no lookup is given, as calling an empty std::function
    // would throw.
    const auto text = resources.text ? resources.text : &VolumeSettingsWidget::englishText;

    auto* titleBar = new QWidget(this);
    titleBar->setFixedHeight(kTitleBarHeight);
    auto* bar = new QHBoxLayout(titleBar);
    bar->setContentsMargins(20, 0, 8, 0);
    auto* title = new QLabel(titleBar);
    // Keeps a translated title from being read as markup.
    title->setTextFormat(Qt::PlainText);
    title->setText(text("volumeTitle"));
    title->setObjectName(QStringLiteral("volumeTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(kTitlePixelSize);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, widget_colors::stripText);
    title->setPalette(titlePalette);

    // The callback is moved into the button here, so it must not be used further down.
    m_close =
        createFlatTextButton(text("closeTitle"), widget_colors::sliderTrack, std::move(onClose), titleBar);
    m_close->setObjectName(QStringLiteral("closeButton"));
    QFont actionFont = m_close->font();
    actionFont.setPixelSize(kActionPixelSize);
    actionFont.setWeight(QFont::Medium);
    m_close->setFont(actionFont);
    bar->addWidget(title);
    bar->addStretch(1);
    bar->addWidget(m_close);

    // The resources are moved away here, so the title and close texts have to be read before this
    // point. The popup never frames the drums strip.
    m_panel = new VolumeSettingsWidget(model, false, std::move(resources), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(8);
    layout->addWidget(titleBar);
    layout->addWidget(m_panel);
    // The fixed vertical policy keeps the sheet at the height its layout asks for, while the width
    // may follow the parent.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void VolumeSettingsPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath sheet;
    const QRectF area = rect();
    sheet.moveTo(area.left(), area.bottom() + 1);
    sheet.lineTo(area.left(), area.top() + kCornerRadius);
    // Each arc box is twice the radius, 32 units, on a side. Angles run counter-clockwise in Qt,
    // so starting at 180 with a sweep of -90 goes clockwise from the left edge to the top; the
    // second arc goes on from the top to the right edge. The bottom corners stay square.
    sheet.arcTo(QRectF(area.left(), area.top(), 2 * kCornerRadius, 2 * kCornerRadius), 180, -90);
    sheet.lineTo(area.right() + 1 - kCornerRadius, area.top());
    sheet.arcTo(
        QRectF(area.right() + 1 - 2 * kCornerRadius, area.top(), 2 * kCornerRadius, 2 * kCornerRadius), 90,
        -90);
    sheet.lineTo(area.right() + 1, area.bottom() + 1);
    sheet.closeSubpath();
    painter.fillPath(sheet, widget_colors::panelBackground);
}

} // namespace kadenzo
