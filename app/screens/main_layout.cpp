/*
 * Puts the left pane, the divider and free play side by side, and opens a model scope of its own
 * for the pane. The scope must hold ActivityModel before the tab bar is built, since the tab bar
 * is handed the scope's registry.
 */
#include "screens/main_layout.h"

#include "models/provider/model_services.h"
#include "models/state/activity_model.h"
#include "models/state/user_model.h"
#include "screens/free_play/free_play_screen.h"
#include "screens/tab_bar/tab_bar_widget.h"
#include "utils/context/app_context.h"
#include "utils/context/model_scope.h"
#include "utils/styles/theme.h"
#include "widgets/navigation/navigator.h"

#include <QHBoxLayout>

namespace kadenzo
{

namespace
{
class Divider : public QWidget
{
public:
    explicit Divider(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("mainLayoutDivider"));
        setFixedWidth(1);
        // A plain widget fills its background from the palette only with this on; without it the
        // colour set below would not show.
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Theme::divider);
        setPalette(palette);
    }
};
} // namespace

MainLayout::MainLayout(ModelRegistry& models, ScreenFactory& screens, ShellServices services, QWidget* parent)
    : QWidget(parent), m_scope(new ModelScope(this, models))
{
    setObjectName(QStringLiteral("mainLayout"));
    m_scope->models().provide<ActivityModel>(
        [&models, activity = services.models.activity]
        {
            // The shared statistics follow the signed-in account.
            ActivityModel::Dependencies dependencies = activity;
            // The account comes from the outer registry, captured by reference, so `models` must
            // outlive the scope's use of this factory.
            dependencies.account = models.get<UserModel>();
            return std::make_unique<ActivityModel>(std::move(dependencies));
        });
    m_tabBar = new TabBarWidget(m_scope->models(), screens, services);
    m_leftNavigator = new Navigator(m_tabBar, this);
    m_leftNavigator->setObjectName(QStringLiteral("leftNavigator"));
    m_leftNavigator->setFixedWidth(kLeftPaneWidth);
    appContext().leftNavigator = m_leftNavigator;

    auto* freePlay = new FreePlayScreen(models, screens, services.keepAwake, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_leftNavigator);
    layout->addWidget(new Divider(this));
    // Only free play stretches: at a width of 1280 it gets 1280 - 375 - 1 = 904 pixels.
    layout->addWidget(freePlay, 1);
}

MainLayout::~MainLayout() = default;

} // namespace kadenzo
