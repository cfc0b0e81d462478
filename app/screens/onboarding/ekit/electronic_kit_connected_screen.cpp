/*
 * Shows a connected kit by building the whole sheet anew whenever its data changes. The
 * constructor, the kit model's change signal and the set-up page's callback all end in rebuild(),
 * which reads the shown match and picks the button texts and actions from it. Those actions lead
 * on through goOn() or into the set-up page. The help button is made once and outlives the
 * rebuilds, so it has to be raised above each new sheet.
 */
#include "screens/onboarding/ekit/electronic_kit_connected_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/electronic_drum_kit_model.h"
#include "models/state/onboarding_model.h"
#include "screens/onboarding/ekit/drum_module_picture.h"
#include "screens/onboarding/ekit/electronic_kit_settings_screen.h"
#include "screens/onboarding/onboarding_flow.h"
#include "screens/onboarding/onboarding_help_button.h"
#include "screens/onboarding/onboarding_sheet_widget.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/onboarding_bottom_widget.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kadenzo
{

ElectronicKitConnectedScreen::ElectronicKitConnectedScreen(ModelRegistry& models, ScreenFactory& screens,
                                                           QWidget* parent)
    : OnboardingPage(models, QStringLiteral("ElectronicKitConnectedScreen"), parent),
      m_eKit(models.get<ElectronicDrumKitModel>()), m_screens(screens)
{
    if (m_eKit)
    {
        // Taken before the first rebuild, so that a match already known is shown from the start.
        // Without a kit model the page still works and shows the unknown kit's title.
        m_shown = m_eKit->matchedKit();
        connect(m_eKit, &StateModel::changed, this, &ElectronicKitConnectedScreen::rebuild);
    }
    // Must exist before rebuild(), which raises it without a check.
    m_help = new OnboardingHelpButton(ElectronicKitHelpSource::connected, this);
    rebuild();
}

QString ElectronicKitConnectedScreen::kitName() const
{
    if (m_shown)
    {
        return m_shown->name(appContext().texts());
    }
    // Serves the pass of rebuild() that runs before the model's match has been adopted.
    if (m_eKit && m_eKit->matchedKit())
    {
        return m_eKit->matchedKit()->name(appContext().texts());
    }
    return AppLocalization::instance().unknownKitTitle();
}

bool ElectronicKitConnectedScreen::guideRunning() const
{
    // Asked on each call and not stored, so goOn() and back() go by the state at the moment of the
    // request.
    return OnboardingFlow::continues(m_onboarding);
}

void ElectronicKitConnectedScreen::rebuild()
{
    const AppLocalizations& texts = AppLocalization::instance();
    // Deleted at once and not later, so that two sheets never share the layout. The picture and
    // the buttons are created again below; callers should fetch them anew after a rebuild and not
    // keep earlier pointers.
    delete m_sheet;

    auto* header = new QWidget();
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_picture = new DrumModulePicture(m_shown);
    headerLayout->addWidget(m_picture);

    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 48, 24, 0);
    column->setSpacing(16);
    auto* title = new StyledLabel(Theme::TextStyle::headlineSmall);
    title->setObjectName(QStringLiteral("title"));
    title->setText(texts.drumKitConnectedTitle());
    title->setColor(Theme::darkText);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    auto* name = new StyledLabel(Theme::TextStyle::titleMedium);
    name->setObjectName(QStringLiteral("kitName"));
    name->setText(kitName());
    name->setColor(Theme::darkText);
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The stretch gives the name all the spare width and pushes the connected label to the right
    // edge.
    row->addWidget(name, 1);
    auto* connected = new StyledLabel(Theme::TextStyle::bodyLarge);
    connected->setObjectName(QStringLiteral("connected"));
    connected->setText(texts.connectedTitle());
    row->addWidget(connected, 0, Qt::AlignVCenter);
    column->addLayout(row);
    column->addStretch(1);

    OnboardingBottomOptions bottom;
    bottom.pinned = true;
    // Without a match, setting up the module is the main action. The close button runs goOn(), so
    // while the guide runs it leads to the headphones page and not out of the guide.
    if (!m_shown)
    {
        bottom.primaryTitle = texts.setUpDrumModule();
        bottom.primaryAction = [this] { startEKitSettingsScreen(); };
        bottom.textTitle = texts.closeTitle();
        bottom.textAction = [this] { goOn(); };
    }
    else
    {
        bottom.primaryTitle = guideRunning() ? texts.continueButton() : texts.doneTitle();
        bottom.primaryAction = [this] { primaryPressed(); };
        // Both texts open the same set-up page; only the wording differs between the user's own
        // set-up and a matched preset.
        bottom.textTitle =
            m_shown->userDefined ? texts.setUpDrumModuleButton() : texts.notYourDrumModuleButton();
        bottom.textAction = [this] { startEKitSettingsScreen(); };
    }
    m_buttons = new OnboardingBottomWidget(bottom);
    column->addWidget(m_buttons);

    OnboardingSheetOptions options;
    options.header = header;
    options.body = body;
    m_sheet = new OnboardingSheetWidget(options, this);
    layout()->addWidget(m_sheet);
    // The new sheet is a later child and would otherwise cover the help button.
    m_help->raise();

    // While nothing is shown, the model's match becomes the page's own.
    if (!m_shown && m_eKit && m_eKit->matchedKit())
    {
        // Set before the nested call, which then finds a match and stops there, so one rebuild
        // causes at most one more. The second pass is needed because the picture and buttons above
        // were built for no match.
        m_shown = m_eKit->matchedKit();
        rebuild();
    }
}

void ElectronicKitConnectedScreen::primaryPressed()
{
    // Recorded only for the primary button of a shown match; the close button goes straight to
    // goOn(). It comes first, so goOn() checks the guide's state after the model has been told.
    if (m_onboarding)
    {
        m_onboarding->showedConnectionHelp();
    }
    goOn();
}

void ElectronicKitConnectedScreen::goOn()
{
    if (guideRunning())
    {
        OnboardingFlow::pushOver(this, OnboardingRoutes::headphones(m_models, m_screens));
    }
    else
    {
        OnboardingFlow::backToFirstRoute(this);
    }
}

void ElectronicKitConnectedScreen::startEKitSettingsScreen()
{
    // The callback is kept by the set-up page and may run after this page is gone; the guarded
    // pointer turns it into a no-op then.
    QPointer<ElectronicKitConnectedScreen> self(this);
    auto* settings = new ElectronicKitSettingsScreen(m_models,
                                                     [self](const std::optional<DeviceName>& match)
                                                     {
                                                         if (self)
                                                         {
                                                             // The callback may also hand over no match. The
                                                             // rebuild then adopts the model's match again if
                                                             // there is one, and otherwise shows the unknown kit.
                                                             self->m_shown = match;
                                                             self->rebuild();
                                                         }
                                                     });
    OnboardingFlow::pushOver(this, settings);
}

void ElectronicKitConnectedScreen::back()
{
    // No back arrow: outside the guide a back request leaves as "Close"
    // does; within it the guide goes on only through the buttons.
    if (!guideRunning())
    {
        OnboardingFlow::backToFirstRoute(this);
    }
}

void ElectronicKitConnectedScreen::resizeEvent(QResizeEvent* event)
{
    OnboardingPage::resizeEvent(event);
    // Keeps the button at the right edge: on a page 800 wide, a button 120 wide starts at x = 680.
    m_help->move(width() - m_help->width(), 0);
    m_help->raise();
}

} // namespace kadenzo
