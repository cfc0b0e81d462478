/*
 * Draws a bar whose height follows a given extent and switches finger drumming through a two-part
 * control. setExtent() stores the clamped height, and placeChildren() derives the positions from
 * it and from the width, so it also runs on each resize. The control's state comes from the drum
 * kit model by way of refresh(). The owner has to resize the widget itself after setting the
 * extent.
 */
#include "screens/drum_kit/drum_kit_sliver_app_bar.h"

#include "models/state/drum_kit_model.h"
#include "utils/styles/localization_extension.h"
#include "widgets/buttons/image_button.h"
#include "widgets/inputs/kadenzo_segmented_control.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/styled_label.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{
const QString kOverflowIcon = QStringLiteral("assets/images/config/overflow-icon-horizontal.png");
constexpr int kButtonSize = 48;
constexpr int kSegmentsWidth = 280;
} // namespace

DrumKitSliverAppBar::DrumKitSliverAppBar(DrumKitModel* drumKit, std::function<void()> openSettings,
                                         QWidget* parent)
    : QWidget(parent), m_drumKit(drumKit), m_title(new StyledLabel(Theme::TextStyle::headlineSmall, this)),
      m_overflow(new ImageButton(this)), m_flexible(new QWidget(this))
{
    setObjectName(QStringLiteral("DrumKitSliverAppBar"));
    m_title->setObjectName(QStringLiteral("drumKitsTitleBar"));
    m_title->setText(localizations(this).drumKits());
    m_title->setColor(Theme::darkText);
    m_overflow->setObjectName(QStringLiteral("drumKitSettingsButton"));
    m_overflow->setFixedSize(kButtonSize, kButtonSize);
    m_overflow->setCursor(Qt::PointingHandCursor);
    connect(m_overflow, &QAbstractButton::clicked, this,
            [openSettings]
            {
                if (openSettings)
                {
                    openSettings();
                }
            });
    loadIcon();

    const AppLocalizations& texts = localizations(this);
    // The pressed index is ignored: the callback asks the model to toggle, and refresh() selects
    // the segment that matches the model's flag.
    m_segments = new KadenzoSegmentedControl(
        {ControlItem(texts.drumSetsTitle()), ControlItem(texts.drumPadsTitle())}, 0,
        [this](int)
        {
            if (m_drumKit)
            {
                m_drumKit->toggleFingerDrumming();
            }
        },
        m_flexible);
    m_segments->setObjectName(QStringLiteral("drumKitSegments"));
    if (m_drumKit)
    {
        connect(m_drumKit, &StateModel::changed, this, &DrumKitSliverAppBar::refresh);
    }
    // This and setExtent() both use m_segments, so they have to follow its creation.
    refresh();
    setExtent(kExpandedHeight);
}

void DrumKitSliverAppBar::loadIcon()
{
    // The pixmap is fetched for the current device pixel ratio, which is why changeEvent() loads
    // it again when the screen changes.
    const QPixmap icon = assetPixmap(kOverflowIcon, devicePixelRatioF());
    m_overflow->setImage(icon.toImage());
}

void DrumKitSliverAppBar::refresh()
{
    // Index 1 is the pads segment; without a model the control rests on index 0.
    m_segments->setSelectedIndex(m_drumKit && m_drumKit->fingerDrummingEnabled() ? 1 : 0);
}

void DrumKitSliverAppBar::setExtent(double extent)
{
    // An extent of 20 becomes 56 and one of 150 becomes 120, so the band computed in
    // placeChildren() lies between 0 and 64.
    m_extent = std::clamp(extent, kCollapsedHeight, kExpandedHeight);
    placeChildren();
    update();
}

void DrumKitSliverAppBar::placeChildren()
{
    const int bar = int(kCollapsedHeight);
    // The title gets what the left margin, the button and its right margin leave: at width 320
    // that is 320 - 16 - 48 - 4 = 252. The lower limit of 0 keeps a very narrow bar from asking
    // for a negative width.
    m_title->setGeometry(16, 0, std::max(0, width() - 16 - kButtonSize - 4), bar);
    m_overflow->move(width() - kButtonSize - 4, (bar - kButtonSize) / 2);
    // The control sits in the expanded band and slides under the bar as it collapses.
    const int band = int(std::lround(m_extent - kCollapsedHeight));
    m_flexible->setGeometry(0, bar, width(), band);
    const int full = int(kExpandedHeight - kCollapsedHeight);
    // Keeps 16 pixels free on each side when space is short: at width 300 the control is 268 wide
    // and starts at 16.
    const int segmentsWidth = std::min(kSegmentsWidth, std::max(0, width() - 32));
    // At extent 90 the band is 34 of the full 64, so the control sits 30 pixels higher than when
    // expanded. Its parent m_flexible clips whatever rises above the band's top edge.
    m_segments->setGeometry((width() - segmentsWidth) / 2,
                            band - full + (full - KadenzoSegmentedControl::kHeight) / 2, segmentsWidth,
                            KadenzoSegmentedControl::kHeight);
    m_flexible->setVisible(band > 0);
}

void DrumKitSliverAppBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The opaque fill covers the tiles that scroll beneath the bar.
    painter.fillRect(rect(), Theme::pageBackground);
    // A hairline once the list runs under the collapsed bar.
    if (m_extent <= kCollapsedHeight)
    {
        painter.fillRect(QRect(0, height() - 1, width(), 1), Theme::tabBarBorder);
    }
}

void DrumKitSliverAppBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void DrumKitSliverAppBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ScreenChangeInternal)
    {
        loadIcon();
    }
    QWidget::changeEvent(event);
}

} // namespace kadenzo
