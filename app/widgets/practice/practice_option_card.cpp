/*
 * Stacks the tempo card and two switch rows, all of which work on one options object that the card
 * points to but does not own, so that object must outlive it. A switch writes its field first,
 * then the preferences, then calls the change callback, so the callback already finds the new
 * value. An info icon opens a popover whose place is computed in window coordinates and then moved
 * into those of the navigator that shows it.
 */
#include "widgets/practice/practice_option_card.h"

#include "services/storage/preferences.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/image_button.h"
#include "widgets/inputs/kadenzo_switch.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/styled_label.h"
#include "widgets/practice/practice_tempo_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kadenzo
{
namespace
{
// A one-pixel line. A plain QWidget fills itself with its palette's window colour only when
// autoFillBackground is on, so both settings are needed.
QWidget* optionDivider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Theme::divider);
    line->setPalette(palette);
    return line;
}
} // namespace

// The box is as high as the root and is shifted up or down so that one of its edges lies near the
// icon. `topInset` moves the box but does not affect which half the icon counts as being in.
PracticeOptionCard::TooltipPlacement PracticeOptionCard::tooltipPlacement(QPointF icon, double rootHeight,
                                                                          double topInset)
{
    // A negative height counts as 0, so the box never gets a negative height.
    const double height = std::max(rootHeight, 0.0);
    const double t = icon.y() - topInset;
    TooltipPlacement placement;
    placement.arrowX = icon.x() - 5.0;
    if (icon.y() <= height / 2.0)
    {
        // Icon in the upper half: the box's top edge lies 20 above the icon's top. With a root 800
        // high and the icon at y 100, the box starts at y 80 and runs past the bottom of the root.
        placement.direction = TutorialDialog::Direction::up;
        placement.box = QRect(0, int(std::lround(t - 20.0)), kTooltipWidth, int(height));
    }
    else
    {
        // Icon in the lower half: the box's bottom edge lies 40 below the icon's top. With a root
        // 800 high and the icon at y 600, the box starts at y -160 and so ends at 640.
        placement.direction = TutorialDialog::Direction::down;
        placement.box = QRect(0, int(std::lround(-(height - t - 40.0))), kTooltipWidth, int(height));
    }
    return placement;
}

// `options` is read at once and must not be null; `preferences` may be null for the switches,
// which then change only the options.
PracticeOptionCard::PracticeOptionCard(GuidedPracticeOptions* options, Preferences* preferences,
                                       bool disabled, std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent), m_options(options), m_preferences(preferences), m_disabled(disabled),
      m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("practiceOptionCard"));
    const AppLocalizations& texts = localizations(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);
    // Passes the member, since the `onChanged` parameter was moved from above. The tempo card gets
    // its own copy of the callback.
    m_tempo = new PracticeTempoCard(m_options, m_preferences, m_onChanged, this);
    column->addWidget(m_tempo);
    column->addWidget(optionDivider(this));
    // The value, the key and the field pointer must all name the same option: a mismatch would
    // compile, but show one option and store another.
    column->addWidget(optionRow(texts.adaptiveTempoTitle(), texts.adaptiveTempoDescription(),
                                m_options->adaptiveTempo, GuidedPracticeOptions::kAdaptiveTempoKey,
                                &GuidedPracticeOptions::adaptiveTempo, &m_adaptive, &m_adaptiveInfo));
    column->addWidget(optionDivider(this));
    column->addWidget(optionRow(texts.autoPauseTitle(), texts.autoPauseDescription(), m_options->autoPause,
                                GuidedPracticeOptions::kAutoPauseKey, &GuidedPracticeOptions::autoPause,
                                &m_autoPause, &m_autoPauseInfo));
    // A disabled card ignores every touch on it.
    setEnabled(!m_disabled);
}

// Builds one row for either option. `field` selects the member the switch writes, and the new
// switch and icon are returned through `control` and `info`, which must not be null. The switch's
// lambda keeps the `key` pointer, not a copy of the text, so the string must live as long as the
// switch.
QWidget* PracticeOptionCard::optionRow(const QString& title, const QString& description, bool value,
                                       const char* key, bool GuidedPracticeOptions::*field,
                                       KadenzoSwitch** control, QWidget** info)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(8);
    auto* label = new StyledLabel(Theme::TextStyle::titleMedium, row);
    label->setColor(Theme::darkText);
    label->setText(title);
    layout->addWidget(label, 0, Qt::AlignVCenter);

    auto* icon = new ImageButton(row);
    icon->setObjectName(QStringLiteral("practiceOptionInfo"));
    icon->setImage(assetPixmap(kInfoAsset, devicePixelRatioF()).toImage());
    icon->setFixedSize(24, 24);
    icon->setCursor(Qt::PointingHandCursor);
    icon->setEnabled(!m_disabled);
    // Becomes null once the icon is destroyed, so a click never measures a widget that is gone.
    QPointer<ImageButton> iconGuard(icon);
    connect(icon, &ImageButton::clicked, this,
            [this, iconGuard, title, description]
            {
                if (iconGuard)
                {
                    showTooltip(iconGuard, title, description);
                }
            });
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    layout->addStretch(1);

    auto* toggle = new KadenzoSwitch(
        value,
        [this, key, field](bool on)
        {
            m_options->*field = on;
            if (m_preferences)
            {
                m_preferences->setBool(QString::fromLatin1(key), on);
            }
            if (m_onChanged)
            {
                m_onChanged();
            }
        },
        m_disabled ? Theme::disabled : Theme::success, row);
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    *control = toggle;
    *info = icon;
    return row;
}

// Prefers the application-wide navigator and falls back to the one found from this card. With
// neither, the click has no effect.
void PracticeOptionCard::showTooltip(QWidget* icon, const QString& title, const QString& description)
{
    Navigator* navigator =
        appContext().applicationKey ? appContext().applicationKey.data() : Navigator::of(this);
    if (!navigator)
    {
        return;
    }
    QWidget* root = navigator->window();
    // The icon's corner and the height are both taken from the same window, as the placement
    // expects them in one coordinate system.
    const QPoint corner = icon->mapTo(root, QPoint(0, 0));
    const TooltipPlacement placement = tooltipPlacement(QPointF(corner), root->height());
    auto* dialog = new TutorialDialog(title, description, localizations(this).doneTitle(), placement.arrowX,
                                      placement.direction);
    dialog->setObjectName(QStringLiteral("practiceOptionTooltip"));
    // The navigator need not start at the window's corner. If it begins 30 below the top, the
    // window's origin maps to y -30 in it, and the box moves up by 30 to stay at the same spot on
    // screen.
    const QRect box = placement.box.translated(navigator->mapFrom(root, QPoint(0, 0)));
    showTutorialPopover(navigator, dialog, box);
}

void PracticeOptionCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()), 16, 16);
}

} // namespace kadenzo
