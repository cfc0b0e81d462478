/*
 * Builds the page that shows the kit above its handedness switch and decides what a back request
 * does. The switch reports a completed change through a callback that sets m_changed, and
 * handleBackRequest() reads that flag to choose between letting the page go and opening the
 * question about the other kits. The model's changed signal runs placeKit(), which keeps the
 * height of the kit's area in step with the finger drumming setting.
 */
#include "screens/drum_kit/handedness_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "screens/drum_kit/drum_kit_settings_dialog.h"
#include "screens/drum_kit/handedness_widget.h"
#include "services/analytics/account_analytics.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/drum_kit/drum_kit_widget.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{
// The kit is laid out in 341.25 × 299 (three quarters of its base size).
constexpr double kKitScale = 0.75;

// Keeps its one child centred.
class CentredArea : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Direct children only: a deeper widget's position counts from its own parent, so moving
        // it here would shift it inside the kit. The lower bound of 0 keeps the top left corner in
        // view when the child is larger: an area 300 wide with a child 341 wide gives x = 0, not
        // -20.
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        {
            child->move(std::max(0, (width() - child->width()) / 2),
                        std::max(0, (height() - child->height()) / 2));
        }
    }
};
} // namespace

HandednessScreen::HandednessScreen(ModelRegistry& models, Clock& clock, QWidget* parent)
    : QWidget(parent), m_drumKit(models.get<DrumKitModel>())
{
    setObjectName(QStringLiteral("HandednessScreen"));
    const AppLocalizations& texts = localizations(this);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    auto* intro = new StyledLabel(Theme::TextStyle::bodyLarge, body);
    intro->setObjectName(QStringLiteral("selectSetupTitle"));
    intro->setText(texts.selectSetupTitle());
    intro->setColor(Theme::darkText);
    intro->setAlignment(Qt::AlignHCenter);
    column->addWidget(intro);

    m_kitArea = new CentredArea(body);
    m_kitArea->setObjectName(QStringLiteral("handednessKitArea"));
    m_kit = new DrumKitWidget(models, kKitScale, m_kitArea);
    column->addWidget(m_kitArea);

    // The callback runs once the setting has been applied, which can be after the page is gone;
    // the guarded pointer is null then and nothing is written.
    QPointer<HandednessScreen> self(this);
    m_handedness = new HandednessWidget(
        m_drumKit, clock,
        [self]
        {
            if (self)
            {
                self->m_changed = true;
            }
        },
        body);
    column->addWidget(m_handedness);
    column->addStretch(1);

    PageScaffoldOptions options;
    options.title = texts.handednessTitle();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageScaffold(body, options, this));

    if (m_drumKit)
    {
        connect(m_drumKit, &StateModel::changed, this, &HandednessScreen::placeKit);
    }
    // The signal only tells of later changes, so the first height has to be set here.
    placeKit();
}

void HandednessScreen::placeKit()
{
    // The area is 299 × scale high: the full height while finger drumming is on.
    const double scale = m_drumKit && m_drumKit->fingerDrummingEnabled() ? 1.0 : kKitScale;
    // With the base height of 299 this gives 224 at three quarters (224.25 rounded) and 299 with
    // finger drumming on.
    m_kitArea->setFixedHeight(int(std::lround(DrumKitWidget::kBaseHeight * scale)));
}

bool HandednessScreen::handleBackRequest()
{
    if (!m_changed)
    {
        return false;
    }
    // Both answers hold a guarded pointer to the model and nothing of the page, so they can run
    // without it.
    QPointer<DrumKitModel> drumKit = m_drumKit;
    auto applyToAll = [drumKit]
    {
        if (!drumKit)
        {
            return;
        }
        // Read when the answer comes, so the value sent to all kits is the one the model holds at
        // that moment.
        const bool leftHanded = drumKit->leftHanded();
        AccountAnalytics::handednessChanged(leftHanded, true, appContext().analytics());
        drumKit->applyDrumKitSetting({{DrumKitSettingType::handedness, leftHanded}}, true);
    };
    auto onlyThisKit = [drumKit]
    {
        if (drumKit)
        {
            // The selected kit already got the value from the switch; this answer only reports it.
            AccountAnalytics::handednessChanged(drumKit->leftHanded(), false, appContext().analytics());
        }
    };
    DrumKitSettingsDialog::showOnLeaving(this, applyToAll, onlyThisKit);
    return true;
}

} // namespace kadenzo
