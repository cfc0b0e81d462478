/*
 * Fills a card with a title, a description and three buttons whose presses all go through one
 * shared delayed action. On construction it looks for a visible play-along screen and, if there is
 * one, repaints whenever that screen's playback model changes. The caller's callbacks stay in the
 * dialog, and quit reads its own from there only when its step runs.
 */
#include "widgets/dialogs/sensor_disconnected_dialog.h"

#include "models/state/playback_model.h"
#include "services/analytics/courses_analytics.h"
#include "utils/context/app_context.h"
#include "utils/context/model_scope.h"
#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

SensorDisconnectedDialog::SensorDisconnectedDialog(Callbacks callbacks, QWidget* parent)
    : DialogCard(new QWidget, kMaximumWidth, parent), m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("sensorDisconnectedDialog"));
    setVerticalWindowMargin(0);
    QWidget* screen = appContext().playAlongKey;
    // A hidden screen counts as none: the model pointer then stays null and nothing is connected.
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
    // Has to come before the addButton() calls, which add to the layout of content().
    QVBoxLayout* column = DialogParts::column(body);
    m_title = DialogParts::title(texts.deviceDisconnectedTitle(), body);
    m_title->setTextStyle(Theme::TextStyle::headlineMedium);
    column->addWidget(m_title);
    column->addWidget(DialogParts::text(texts.deviceDisconnectedDescription(), body));
    // The callback is copied into the button, so a later change to m_callbacks would not reach it.
    m_settings = addButton(texts.settingsTitle(), KadenzoButtonStyle::primary, "settingsButton",
                           m_callbacks.onSettings);
    m_resume =
        addButton(texts.resumeTitle(), KadenzoButtonStyle::secondary, "resumeButton", m_callbacks.onResume);
    // The cancellation is reported even when no onQuit was given, and the reporter is picked when
    // the step runs, so setAnalyticsController() works after construction.
    m_quit = addButton(texts.quitTitle(), KadenzoButtonStyle::secondary, "quitButton",
                       [this]
                       {
                           CoursesAnalytics::noteHighwayCancelled(m_analytics ? *m_analytics
                                                                              : appContext().analytics());
                           if (m_callbacks.onQuit)
                           {
                               m_callbacks.onQuit();
                           }
                       });
}

SensorDisconnectedDialog::~SensorDisconnectedDialog()
{
    // Cuts the link while the members still exist; QObject's own destructor would do so only after
    // they are gone.
    if (m_playbackModelListener)
    {
        disconnect(m_playbackModelListener);
    }
}

// The pointer is handed out only after a successful show, so callers must check for null before
// using it.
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
    m_action.setClock(clock);
}

void SensorDisconnectedDialog::setAnalyticsController(AnalyticsController* controller)
{
    m_analytics = controller;
}

KadenzoButton* SensorDisconnectedDialog::addButton(const QString& title, KadenzoButtonStyle style,
                                                   const char* name, std::function<void()> action)
{
    auto* button = new KadenzoButton(style, KadenzoButtonSize::regular, title, content());
    button->setObjectName(QString::fromLatin1(name));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // One m_action serves all three buttons, so a press on one also blocks the other two.
    button->setOnPressed([this, action = std::move(action)] { m_action.run(content(), action); });
    content()->layout()->addWidget(button);
    return button;
}

} // namespace kadenzo
