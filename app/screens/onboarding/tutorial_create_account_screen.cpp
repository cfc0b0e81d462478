/*
 * Lays a sign-up navigator over a guide sheet and switches which of the two takes the mouse.
 * signUp() pushes the factory's page onto the panel; when a route pops, panelPopped() gives the
 * clicks back to the sheet and queues signedUpOrCancelled(). That step learns the outcome from the
 * user model alone, not from the page that closed. The panel lies outside the layout, so
 * resizeEvent() has to place it.
 */
#include "screens/onboarding/tutorial_create_account_screen.h"

#include "app_localizations.h"
#include "models/provider/model_registry.h"
#include "models/state/user_model.h"
#include "screens/onboarding/connect_device_screen.h"
#include "screens/onboarding/onboarding_picture.h"
#include "screens/onboarding/onboarding_sheet_widget.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/screen_factory.h"
#include "widgets/page/onboarding_bottom_widget.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QGridLayout>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
const QString kHeader = QStringLiteral("assets/images/onboarding/onboarding-getting-started.png");
}

TutorialCreateAccountScreen::TutorialCreateAccountScreen(ModelRegistry& models, ScreenFactory& screens,
                                                         QWidget* parent)
    : QWidget(parent), m_models(models), m_screens(screens)
{
    setObjectName(QStringLiteral("TutorialCreateAccountScreen"));
    const AppLocalizations& texts = localizations(this);

    // The body is the text block alone, as high as the sheet's least body,
    // so the whole body shows at the bottom of the card; the buttons sit at
    // its bottom, over the free part of the block.
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("saveProgressBody"));
    auto* stack = new QGridLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_text = new QWidget(body);
    m_text->setObjectName(QStringLiteral("saveProgressText"));
    auto* textColumn = new QVBoxLayout(m_text);
    textColumn->setContentsMargins(24, 24, 24, 0);
    textColumn->setSpacing(16);
    // The theme's sizes are fixed pixels: the system's text scale does not
    // enlarge them, which keeps both texts within their limits.
    m_title = new StyledLabel(Theme::TextStyle::headlineMedium, m_text);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setColor(Theme::darkText);
    m_title->setText(texts.saveProgress());
    m_body = new StyledLabel(Theme::TextStyle::bodyLarge, m_text);
    m_body->setAlignment(Qt::AlignHCenter);
    m_body->setText(texts.saveProgressBody());
    textColumn->addWidget(m_title);
    textColumn->addWidget(m_body);
    textColumn->addStretch(1);
    m_text->setFixedHeight(kTextHeight);
    stack->addWidget(m_text, 0, 0);

    OnboardingBottomOptions bottom;
    bottom.primaryTitle = texts.createAccountTitle();
    bottom.primaryAction = [this] { signUp(); };
    bottom.textTitle = texts.discardProgressTitle();
    bottom.textAction = [this] { discard(); };
    bottom.pinned = true;
    m_bottom = new OnboardingBottomWidget(bottom, body);
    // Shares grid cell 0, 0 with the text block, so the buttons overlap it and add nothing to the
    // body's height.
    stack->addWidget(OnboardingBottomWidget::pinnedLayer(m_bottom), 0, 0, Qt::AlignBottom);

    // The sign-up panel: its first page shows nothing.
    m_panelFrame = new QWidget;
    m_panelFrame->setObjectName(QStringLiteral("signUpPanelLayer"));
    // Matches the initial m_panelActive = false. The attribute covers the children as well, so the
    // empty panel does not swallow clicks meant for the sheet.
    m_panelFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("root"));
    // The empty root counts as a route, which is why panelPopped() compares the route count with 1
    // and not with 0.
    m_panel = new Navigator(root, m_panelFrame);
    m_panel->setObjectName(QStringLiteral("signUpPanel"));

    OnboardingSheetOptions sheet;
    sheet.header =
        new OnboardingPicture(kHeader, OnboardingPicture::Fit::scaleDown, Qt::AlignHCenter | Qt::AlignTop);
    sheet.body = body;
    m_sheet = new OnboardingSheetWidget(sheet);

    PageScaffoldOptions options;
    options.showTopBar = false;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageScaffold(m_sheet, options, this));
    // Joined to the screen after the scaffold and raised, so the panel is stacked above the sheet.
    m_panelFrame->setParent(this);
    m_panelFrame->raise();
}

TutorialCreateAccountScreen::~TutorialCreateAccountScreen() = default;

void TutorialCreateAccountScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The height changes in one step: a width of 375 gives 320, a width of 376 gives 376.
    m_text->setFixedHeight(textHeight(width()));
    m_panelFrame->setGeometry(rect());
    // The panel never outgrows the window: in one of 600 by 900 it is 600 by 678 and sits at x =
    // 0, y = (900 - 678) / 2 = 111.
    const QSize panel(std::min(kPanelWidth, width()), std::min(kPanelHeight, height()));
    m_panel->setGeometry((width() - panel.width()) / 2, (height() - panel.height()) / 2, panel.width(),
                         panel.height());
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(panel)), kPanelRadius, kPanelRadius);
    // A mask also clips the pages inside the panel to the rounded corners, which painting a
    // rounded background would not do.
    m_panel->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    m_panelFrame->raise();
}

void TutorialCreateAccountScreen::setPanelActive(bool active)
{
    m_panelActive = active;
    // Inactive, the panel lets clicks through to the sheet.
    m_panelFrame->setAttribute(Qt::WA_TransparentForMouseEvents, !active);
    m_panel->setAttribute(Qt::WA_TransparentForMouseEvents, !active);
}

void TutorialCreateAccountScreen::signUp()
{
    // A second press while the panel is open must not stack another sign-up page.
    if (m_panelActive)
    {
        return;
    }
    QWidget* page = m_screens.createAccountScreen();
    // Tested before the panel is activated, so that a missing page leaves the sheet's buttons
    // usable.
    if (!page)
    {
        KadenzoToast::showToast(this, localizations(this).genericIssueFormState());
        return;
    }
    setPanelActive(true);
    PushOptions options;
    options.showModal = true;
    // The pop may be reported after this screen is gone, so the callback holds a guarded pointer.
    QPointer<TutorialCreateAccountScreen> self(this);
    m_panel->push(page, options,
                  [self]
                  {
                      if (self)
                      {
                          self->panelPopped();
                      }
                  });
}

void TutorialCreateAccountScreen::panelPopped()
{
    // Back at the empty first page: the sheet takes clicks again.
    if (m_panel->routeCount() <= 1)
    {
        setPanelActive(false);
    }
    QPointer<TutorialCreateAccountScreen> self(this);
    // Queued, so that the panel can finish its pop before signedUpOrCancelled() may replace this
    // whole page.
    QMetaObject::invokeMethod(
        this,
        [self]
        {
            if (self)
            {
                self->signedUpOrCancelled();
            }
        },
        Qt::QueuedConnection);
}

void TutorialCreateAccountScreen::signedUpOrCancelled()
{
    // A missing user model counts the same as a user who is not verified: the page stays as it is.
    UserModel* user = m_models.get<UserModel>();
    if (!user || !user->hasVerifiedUser())
    {
        return; // cancelled or failed: the learner can try again or discard
    }
    PushOptions options;
    options.showModal = true;
    options.crossDissolve = true;
    options.replace = true;
    KadenzoNavigator::push(this, new ConnectDeviceScreen(m_models, m_screens), options);
}

void TutorialCreateAccountScreen::discard()
{
    // Looks up the navigator that holds this screen, not m_panel, so the page itself closes;
    // without one the press does nothing.
    if (Navigator* navigator = Navigator::of(this))
    {
        navigator->pop();
    }
}

} // namespace kadenzo
