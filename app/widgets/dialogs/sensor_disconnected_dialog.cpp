#include "widgets/dialogs/sensor_disconnected_dialog.h"

#include "models/state/playback_model.h"
#include "services/analytics/courses_analytics.h"
#include "services/clock/clock.h"
#include "utils/app_context.h"
#include "utils/localization_extension.h"
#include "utils/model_scope.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/kadenzo_button.h"
#include "widgets/styled_label.h"

#include <QVBoxLayout>

#include <chrono>

namespace kadenzo
{

SensorDisconnectedDialog::SensorDisconnectedDialog(Callbacks callbacks, QWidget* parent)
    : DialogCard(new QWidget, kMaximumWidth, parent), m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("sensorDisconnectedDialog"));
    setVerticalWindowMargin(0);
    QWidget* screen = appContext().playAlongKey;
    if (screen && screen->isVisible())
    {
        m_playbackModel = ModelScope::modelsFor(screen).get<PlaybackModel>();
    }
    if (m_playbackModel)
    {
        m_playbackModelListener = connect(m_playbackModel, &StateModel::changed, this, [this] { update(); });
    }

    const AppLocalizations& texts = localizations(this);
    QWidget* body = content();
    QVBoxLayout* column = DialogParts::column(body);
    m_title = DialogParts::title(texts.deviceDisconnectedTitle(), body);
    m_title->setTextStyle(Theme::TextStyle::headlineMedium);
    column->addWidget(m_title);
    column->addWidget(DialogParts::text(texts.deviceDisconnectedDescription(), body));
    m_settings =
        addButton(texts.settingsTitle(), KadenzoButtonStyle::primary, "settingsButton", Action::settings);
    m_resume = addButton(texts.resumeTitle(), KadenzoButtonStyle::secondary, "resumeButton", Action::resume);
    m_quit = addButton(texts.quitTitle(), KadenzoButtonStyle::secondary, "quitButton", Action::quit);
}

SensorDisconnectedDialog::~SensorDisconnectedDialog()
{
    if (m_playbackModelListener)
    {
        disconnect(m_playbackModelListener);
    }
}

SensorDisconnectedDialog* SensorDisconnectedDialog::show(QWidget* context, Callbacks callbacks)
{
    auto* dialog = new SensorDisconnectedDialog(std::move(callbacks));
    DialogShowOptions options;
    options.barrierDismissible = false;
    options.backDismissible = false;
    return KadenzoDialog::show(context, dialog, options) ? dialog : nullptr;
}

void SensorDisconnectedDialog::setClock(Clock* clock)
{
    m_clock = clock;
}

void SensorDisconnectedDialog::setAnalyticsController(AnalyticsController* controller)
{
    m_analytics = controller;
}

KadenzoButton* SensorDisconnectedDialog::addButton(const QString& title, KadenzoButtonStyle style,
                                                   const char* name, Action action)
{
    auto* button = new KadenzoButton(style, KadenzoButtonSize::regular, title, content());
    button->setObjectName(QString::fromLatin1(name));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setOnPressed([this, action] { run(action); });
    content()->layout()->addWidget(button);
    return button;
}

void SensorDisconnectedDialog::run(Action action)
{
    if (m_inputBlocked)
    {
        return;
    }
    // Blocked for good: the actions close the dialog.
    m_inputBlocked = true;
    content()->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    Clock& clock = m_clock ? *m_clock : systemClock();
    m_pending = clock.singleShot(std::chrono::milliseconds(kActionDelayMs),
                                 [this, action]
                                 {
                                     if (!KadenzoDialog::isShown(this))
                                     {
                                         return;
                                     }
                                     switch (action)
                                     {
                                     case Action::settings:
                                         if (m_callbacks.onSettings)
                                         {
                                             m_callbacks.onSettings();
                                         }
                                         break;
                                     case Action::resume:
                                         if (m_callbacks.onResume)
                                         {
                                             m_callbacks.onResume();
                                         }
                                         break;
                                     case Action::quit:
                                         CoursesAnalytics::noteHighwayCancelled(
                                             m_analytics ? *m_analytics : AnalyticsController::instance());
                                         if (m_callbacks.onQuit)
                                         {
                                             m_callbacks.onQuit();
                                         }
                                         break;
                                     }
                                 });
}

} // namespace kadenzo
