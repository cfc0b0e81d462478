/*
 * Builds the Playback and Help menus and turns clicks and key presses into one signal,
 * commandInvoked, which carries a command id. A click arrives through the item's action, a key
 * press through TranslateAccelerator, which looks it up in the accelerator table. Both depend on
 * the action's enabled flag, which ApplyPlaybackState switches as songs start and stop. The hash
 * from id to action, filled while the menus are built, ties these parts together.
 */
#include "host_menu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace kadenzo::host
{

HostMenu::HostMenu(QMainWindow* window) : QObject(window)
{
    m_bar = window->menuBar();
    // Keeps the bar inside the window, even on desktops that show menus in a global bar.
    m_bar->setNativeMenuBar(false);
    // The bar is given as parent because addMenu does not take ownership; the menus go when the
    // bar does.
    m_playback = new QMenu(QStringLiteral("&Playback"), m_bar);
    m_help = new QMenu(QStringLiteral("&Help"), m_bar);
    m_playback->setObjectName(QStringLiteral("playbackMenu"));
    m_help->setObjectName(QStringLiteral("helpMenu"));

    // The playback items start disabled, as no song is running yet. Qt draws the text after the
    // tab in the shortcut column, but it sets no shortcut on the action.
    AddItem(m_playback, kPause, QStringLiteral("&Pause\tSpace"), false);
    AddItem(m_playback, kRestart, QStringLiteral("&Restart\tAlt+R"), false);
    m_playback->addSeparator();
    AddItem(m_playback, kNextSection, QStringLiteral("&Next Section\tCtrl+>"), false);
    AddItem(m_playback, kPreviousSection, QStringLiteral("&Previous Section\tCtrl+<"), false);
    m_playback->addSeparator();
    AddItem(m_playback, kToggleMetronome, QStringLiteral("&Toggle Metronome\tAlt+M"), false);
    m_playback->addSeparator();
    AddItem(m_playback, kOpenVolumeSettings, QStringLiteral("&Open Volume Settings\tAlt+V"), false);
    AddItem(m_playback, kOpenTempoSettings, QStringLiteral("&Open Tempo Settings\tAlt+T"), false);
    AddItem(m_playback, kOpenSectionSettings, QStringLiteral("&Open Section Settings\tAlt+S"), false);
    m_bar->addMenu(m_playback);

    AddItem(m_help, kContactUs, QStringLiteral("&Contact Us"), true);
    AddItem(m_help, kYourAccount, QStringLiteral("&Your Account\tAlt+A"), true);
    m_help->addSeparator();
    AddItem(m_help, kCheckForUpdates, QStringLiteral("&Check for Updates..."), true);
    m_bar->addMenu(m_help);
}

QAction* HostMenu::AddItem(QMenu* menu, int command, const QString& text, bool enabled)
{
    auto* action = new QAction(text, menu);
    action->setData(command);
    action->setEnabled(enabled);
    // The id is captured by value, so each action reports its own command. Qt does not emit
    // triggered for a disabled action, so no check is needed here.
    connect(action, &QAction::triggered, this, [this, command]() { emit commandInvoked(command); });
    menu->addAction(action);
    m_actions.insert(command, action);
    return action;
}

const std::vector<HostMenu::Accelerator>& HostMenu::Accelerators()
{
    // Built on the first call and kept until exit, so the returned reference stays valid.
    static const std::vector<Accelerator> table = {
        {QKeyCombination(Qt::AltModifier, Qt::Key_A), kYourAccount},
        {QKeyCombination(Qt::NoModifier, Qt::Key_Space), kPause},
        {QKeyCombination(Qt::AltModifier, Qt::Key_R), kRestart},
        {QKeyCombination(Qt::AltModifier, Qt::Key_M), kToggleMetronome},
        {QKeyCombination(Qt::AltModifier, Qt::Key_V), kOpenVolumeSettings},
        {QKeyCombination(Qt::AltModifier, Qt::Key_T), kOpenTempoSettings},
        {QKeyCombination(Qt::AltModifier, Qt::Key_S), kOpenSectionSettings},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Right), kNextSection},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Left), kPreviousSection},
    };
    return table;
}

QString HostMenu::CommandText(int command)
{
    switch (command)
    {
    case kPause:
        // One text serves both directions: the item's label changes between Pause and Resume, its
        // id does not.
        return QStringLiteral("pause play");
    case kRestart:
        return QStringLiteral("restart");
    case kNextSection:
        return QStringLiteral("next section");
    case kPreviousSection:
        return QStringLiteral("previous section");
    case kToggleMetronome:
        return QStringLiteral("toggle metronome");
    case kOpenVolumeSettings:
        return QStringLiteral("open volume settings");
    case kOpenTempoSettings:
        return QStringLiteral("open tempo settings");
    case kOpenSectionSettings:
        return QStringLiteral("open section settings");
    case kContactUs:
        return QStringLiteral("send email");
    case kYourAccount:
        return QStringLiteral("open account");
    default:
        return QString();
    }
}

bool HostMenu::TranslateAccelerator(QKeyCombination keys)
{
    // Arrow keys on the number pad carry an extra keypad flag; without removing it, Ctrl+Right
    // from there would not equal the table entry. Other modifiers must match exactly, so
    // Ctrl+Shift+Right runs nothing.
    const QKeyCombination pressed(keys.keyboardModifiers() & ~Qt::KeypadModifier, keys.key());
    for (const Accelerator& accelerator : Accelerators())
    {
        if (accelerator.keys == pressed)
        {
            QAction* action = Action(accelerator.command);
            if (!action || !action->isEnabled())
            {
                // False lets the key travel on: KeyboardHook returns this result from its event
                // filter, where true would swallow the key. Space therefore still reaches the
                // focused widget while no song is playing.
                return false;
            }
            emit commandInvoked(accelerator.command);
            return true;
        }
    }
    return false;
}

void HostMenu::SetEnabled(std::initializer_list<int> commands, bool enabled)
{
    for (int command : commands)
    {
        // Each id must have been added by AddItem, since value() gives null for any other.
        m_actions.value(command)->setEnabled(enabled);
    }
}

bool HostMenu::ApplyPlaybackState(const QString& state)
{
    QAction* pause = Action(kPause);
    const QString pauseText = QStringLiteral("Pause\tSpace");
    if (state == QStringLiteral("startPracticeMode") || state == QStringLiteral("startPerformanceMode") ||
        state == QStringLiteral("stopPlayingSong"))
    {
        // The three states set every playback item afresh, whatever came before. For
        // "startPerformanceMode", playing is true and practice false: pause, restart and metronome
        // are enabled, while the section, volume and tempo items are disabled. "stopPlayingSong"
        // makes both false and disables all eight.
        const bool playing = state != QStringLiteral("stopPlayingSong");
        const bool practice = state == QStringLiteral("startPracticeMode");
        pause->setEnabled(playing);
        // A song can be stopped or replaced while paused, so the label is reset here too;
        // otherwise the next song would begin with "Resume".
        pause->setText(pauseText);
        SetEnabled(
            {kNextSection, kPreviousSection, kOpenVolumeSettings, kOpenTempoSettings, kOpenSectionSettings},
            practice);
        SetEnabled({kToggleMetronome}, playing);
        SetEnabled({kRestart}, playing);
        return true;
    }
    if (state == QStringLiteral("pausedSong"))
    {
        // Only the label changes; the items keep the enabled flags of the mode that was started.
        pause->setText(QStringLiteral("Resume\tSpace"));
        return true;
    }
    if (state == QStringLiteral("resumedSong"))
    {
        pause->setText(pauseText);
        return true;
    }
    return false;
}

} // namespace kadenzo::host
