// The menu bar (Playback and Help) and its accelerator table.
//
// Items are Qt actions known by their command ids. The accelerators are a
// table of their own, applied to key presses of the main window by the
// window; an item's label is only text and never decides its shortcut.
// An item that cannot act now is disabled and drawn so.
//
// Names: the host program keeps the Windows-style names of its window and
// message handling (PascalCase methods), unlike the app's camelCase.
#ifndef KADENZO_HOST_MENU_H
#define KADENZO_HOST_MENU_H

#include <QHash>
#include <QKeyCombination>
#include <QObject>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

namespace kadenzo::host
{

class HostMenu : public QObject
{
    Q_OBJECT
public:
    enum Command
    {
        kPause = 200,
        kRestart = 201,
        kNextSection = 203,
        kPreviousSection = 204,
        kToggleMetronome = 206,
        kOpenVolumeSettings = 208,
        kOpenTempoSettings = 209,
        kOpenSectionSettings = 210,
        kContactUs = 300,
        kYourAccount = 301,
        kCheckForUpdates = 303,
    };

    struct Accelerator
    {
        QKeyCombination keys;
        int command;
    };

    // Builds the menus into the window's menu bar.
    explicit HostMenu(QMainWindow* window);

    QMenuBar* MenuBar() const { return m_bar; }
    QMenu* PlaybackMenu() const { return m_playback; }
    QMenu* HelpMenu() const { return m_help; }
    QAction* Action(int command) const { return m_actions.value(command); }

    static const std::vector<Accelerator>& Accelerators();
    // The text "menuInvoked" carries for a command; empty for 303 and
    // unknown commands.
    static QString CommandText(int command);

    // Runs the accelerator of `keys` when there is one and its item is
    // enabled; true when a command ran.
    bool TranslateAccelerator(QKeyCombination keys);

    // The playback menu states: "startPracticeMode", "startPerformanceMode",
    // "stopPlayingSong", "pausedSong", "resumedSong". False for other names.
    bool ApplyPlaybackState(const QString& state);

signals:
    void commandInvoked(int command);

private:
    QAction* AddItem(QMenu* menu, int command, const QString& text, bool enabled);
    void SetEnabled(std::initializer_list<int> commands, bool enabled);

    QMenuBar* m_bar;
    QMenu* m_playback;
    QMenu* m_help;
    QHash<int, QAction*> m_actions;
};

} // namespace kadenzo::host

#endif
