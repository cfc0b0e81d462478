/*
 * Runs a card that switches between two views, the session buttons and the volume controls, by
 * replacing its whole body. The constructor finds the volume model through the play-along screen
 * and calls build; setVolumeMode flips m_volumeMode and calls build again, so a button or view
 * pointer taken from the dialog holds only until the next switch. Resume, restart and exit go
 * through m_action, whose busy state also blocks the switch. Callbacks and the analytics reporter
 * are read at the press or later, so the reporter can still be set after construction.
 */
#include "widgets/dialogs/pause_dialog.h"

#include "models/state/volume_model.h"
#include "services/analytics/courses_analytics.h"
#include "utils/context/app_context.h"
#include "utils/context/model_scope.h"
#include "utils/styles/localization_extension.h"
#include "widgets/audio_settings/volume_settings_resources.h"
#include "widgets/audio_settings/volume_settings_widget.h"
#include "widgets/buttons/double_click_guard.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
QWidget* defaultVolumeView(VolumeModel& model)
{
    return new VolumeSettingsWidget(model, false, volumeSettingsResources());
}
} // namespace

PauseDialog::PauseDialog(Callbacks callbacks, PauseDialogType type, QWidget* parent)
    : DialogCard(new QWidget, kMaximumWidth, parent), m_callbacks(std::move(callbacks)), m_type(type)
{
    setObjectName(QStringLiteral("pauseDialog"));
    if (QWidget* screen = appContext().playAlongKey)
    {
        m_volumeModel = ModelScope::modelsFor(screen).get<VolumeModel>();
    }
    // Without a play-along screen or a model in its scope the pointer stays null; the dialog still
    // works, but its volume view then holds just the title and the done button.
    if (m_volumeModel)
    {
        m_volumeModelListener = connect(m_volumeModel, &StateModel::changed, this,
                                        [this]
                                        {
                                            // The view is reached through the member, not
                                            // captured, because build replaces it; in the button
                                            // view it is null and there is nothing to repaint.
                                            if (m_volumeView)
                                            {
                                                m_volumeView->update();
                                            }
                                        });
    }
    build();
}

PauseDialog::~PauseDialog()
{
    // Qt would drop this connection only in the QObject base destructor, after the members here
    // are gone. Ending it first keeps the lambda from running on a partly destroyed dialog.
    if (m_volumeModelListener)
    {
        disconnect(m_volumeModelListener);
    }
}

PauseDialog* PauseDialog::show(QWidget* context, Callbacks callbacks, PauseDialogType type)
{
    auto* dialog = new PauseDialog(std::move(callbacks), type);
    DialogShowOptions options;
    options.barrierDismissible = false;
    options.backDismissible = false;
    // Null tells the opener that the dialog was not shown, so the setters must not be called on
    // the result unchecked.
    return KadenzoDialog::show(context, dialog, options) ? dialog : nullptr;
}

void PauseDialog::setClock(Clock* clock)
{
    m_action.setClock(clock);
}

void PauseDialog::setAnalyticsController(AnalyticsController* controller)
{
    m_analytics = controller;
}

KadenzoButton* PauseDialog::addButton(QVBoxLayout* column, const QString& title, int style, const char* name)
{
    // The style arrives as an int and is cast back, so callers must pass the value of a
    // KadenzoButtonStyle enumerator.
    auto* button = new KadenzoButton(KadenzoButtonStyle(style), KadenzoButtonSize::regular, title, m_body);
    button->setObjectName(QString::fromLatin1(name));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(button);
    return button;
}

void PauseDialog::build()
{
    delete m_body;
    // These pointed into the old body. Clearing them all lets the getters return null for whatever
    // the new view does not create.
    m_resume = m_volume = m_restart = m_exit = m_done = nullptr;
    m_volumeView = nullptr;
    m_body = new QWidget(content());
    // The holder layout is made on the first build only; later builds put their new body into the
    // same one.
    if (!content()->layout())
    {
        auto* holder = new QVBoxLayout(content());
        holder->setContentsMargins(0, 0, 0, 0);
    }
    content()->layout()->addWidget(m_body);

    const AppLocalizations& texts = localizations(this);
    auto* column = new QVBoxLayout(m_body);
    // The buttons' boxes keep 48 pixels from the card's sides (16 in the
    // volume view); their widgets reach into that margin with their shadows.
    const int shadow =
        shadowMargin(resolveKadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular).shadows);
    // With a shadow margin of 10, for example, the side is 38: the widget starts at 38 and its
    // visible box 10 further in, at 48.
    const int side = m_volumeMode ? 16 : 48 - shadow;
    column->setContentsMargins(side, 24, side, 24);
    column->setSpacing(12);
    m_title = DialogParts::title(texts.pausedTitle().toUpper(), m_body);
    column->addWidget(m_title);

    if (m_volumeMode)
    {
        if (m_volumeModel)
        {
            m_volumeView = defaultVolumeView(*m_volumeModel);
            m_volumeView->setParent(m_body);
            m_volumeView->setObjectName(QStringLiteral("pauseVolumeView"));
            column->addWidget(m_volumeView);
        }
        m_done = addButton(column, texts.doneTitle(), int(KadenzoButtonStyle::primary), "doneButton");
        m_done->setOnPressed([this] { setVolumeMode(false); });
    }
    else
    {
        if (m_type == PauseDialogType::performance)
        {
            m_resume =
                addButton(column, texts.resumeTitle(), int(KadenzoButtonStyle::primary), "resumeButton");
            m_resume->setOnPressed([this] { m_action.run(m_body, m_callbacks.onResume); });
            m_volume = addButton(column, texts.volumeSettingsTitle(), int(KadenzoButtonStyle::secondary),
                                 "volumeButton");
            m_volume->setOnPressed([this] { setVolumeMode(true); });
        }
        // In a performance the resume button above already has the primary look and restart takes
        // the secondary one. The other two types have no resume button, and restart is their
        // primary action.
        const KadenzoButtonStyle restart =
            m_type == PauseDialogType::guidedPractice   ? KadenzoButtonStyle::primaryGreen
            : m_type == PauseDialogType::gettingStarted ? KadenzoButtonStyle::primary
                                                        : KadenzoButtonStyle::secondary;
        m_restart = addButton(column, texts.restartButton(), int(restart), "restartButton");
        m_restart->setOnPressed([this] { m_action.run(m_body, m_callbacks.onRestart); });
        const KadenzoButtonStyle exit = m_type == PauseDialogType::guidedPractice
                                            ? KadenzoButtonStyle::secondaryGreen
                                            : KadenzoButtonStyle::secondary;
        m_exit = addButton(column, texts.exitTitle(), int(exit), "exitButton");
        // The dialog comes up in answer to a click on pause: a quick second
        // click is no restart or exit.
        DoubleClickGuard::install(m_restart);
        DoubleClickGuard::install(m_exit);
        m_exit->setOnPressed(
            [this]
            {
                m_action.run(m_body,
                             [this]
                             {
                                 // The report goes out before onExit, which may close this dialog
                                 // and so end the life of m_analytics. A null m_analytics falls
                                 // back to the app's reporter.
                                 CoursesAnalytics::noteHighwayCancelled(
                                     m_analytics ? *m_analytics : appContext().analytics());
                                 // Calling an empty std::function throws, so a missing callback is
                                 // skipped.
                                 if (m_callbacks.onExit)
                                 {
                                     m_callbacks.onExit();
                                 }
                             });
            });
    }
    m_body->setAttribute(Qt::WA_TransparentForMouseEvents, m_action.isBusy());
    // On a rebuild the dialog is already visible, and Qt leaves a child added then hidden until it
    // is shown.
    m_body->show();
    updateGeometry();
    // The first build of a dialog made by show has no parent yet and skips this. Later the resize
    // must precede the move, which uses the new size: a 400 wide card in an 800 wide parent goes
    // to x = 200.
    if (parentWidget())
    {
        // The route fits the card to its new content.
        resize(sizeHint());
        move((parentWidget()->width() - width()) / 2, (parentWidget()->height() - height()) / 2);
    }
}

void PauseDialog::setVolumeMode(bool on)
{
    // While busy, the body was handed to m_action.run and its callback is still due, so it must
    // not be replaced.
    if (m_action.isBusy() || m_volumeMode == on)
    {
        return;
    }
    m_volumeMode = on;
    build();
}

} // namespace kadenzo
