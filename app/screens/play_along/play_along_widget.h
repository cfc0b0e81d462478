#pragma once

#include "models/play_along/session_models.h"
#include "widgets/highway/highway_stage.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace kadenzo
{

class Clock;
class CongratsOverlay;
class CourseModel;
class DrumKitModel;
class FrameTicker;
class KadenzoInteropSender;
class NoteHighwayDrumIcons;
class NoteHighwayWidget;
class NotesModel;
class PlayAlongDriver;
class ScreenFactory;
class Preferences;
class SensorsModel;
class SheetMusicWidget;
class UserModel;
class VolumeModel;

// The session's view: the note highway with its drum icons, or the sheet
// music, driven by the session driver that it owns. It finds the app's
// models around it; `Services` replaces any of them. The preferences (the
// practice tutorial's flag) come from its screen. When a session ends it
// asks its screen to close through closeRequested(). UI thread.
class PlayAlongWidget : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        NotesModel* notes = nullptr;
        SensorsModel* sensors = nullptr;
        VolumeModel* volume = nullptr;
        CourseModel* course = nullptr;
        UserModel* user = nullptr;
        DrumKitModel* drumKit = nullptr;
        Preferences* preferences = nullptr;
        KadenzoInteropSender* sender = nullptr;
        Clock* clock = nullptr;
        // The tutorial's popovers and pages (none: each closes at once).
        ScreenFactory* screens = nullptr;
        // Owned by the view; Qt's animation timer when none.
        std::unique_ptr<FrameTicker> ticker;
    };

    // `sheetMusic`: the screen shows the sheet music.
    PlayAlongWidget(const SessionModels& session, bool sheetMusic, QWidget* parent = nullptr);
    PlayAlongWidget(const SessionModels& session, bool sheetMusic, Services services,
                    QWidget* parent = nullptr);
    ~PlayAlongWidget() override;

    PlayAlongDriver& driver() const { return *m_driver; }
    NoteHighwayWidget* highway() const { return m_highway; }
    NoteHighwayDrumIcons* drumIcons() const { return m_icons; }
    SheetMusicWidget* sheetMusic() const { return m_sheet; }
    CongratsOverlay* congratsOverlay() const;

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildView();
    void placeChildren();
    void refreshFrame();
    // A session model changed: drawn now unless the song clock's next frame
    // draws it.
    void sessionChanged();
    void setCongratsShown(bool shown);

    SessionModels m_session;
    Services m_services;
    bool m_sheetMusicChoice;
    NoteHighwayWidget* m_highway = nullptr;
    NoteHighwayDrumIcons* m_icons = nullptr;
    SheetMusicWidget* m_sheet = nullptr;
    QPointer<CongratsOverlay> m_congrats;
    // The driver's first-frame start, held until the first frame is drawn.
    bool m_firstFrameDrawn = false;
    std::function<void()> m_afterFirstFrame;
    std::unique_ptr<PlayAlongDriver> m_driver;
};

} // namespace kadenzo
