#pragma once

#include "models/play_along/session_models.h"
#include "widgets/play_along/session_app_models.h"

#include <QWidget>

namespace kadenzo
{

class ClockAnimation;
class ImageButton;

// The transport buttons under the song scrubber of free practice: tempo,
// volume, play, section loop and close, in a centred row. The box is 94
// high while the song is paused in a practice session without guided
// practice and 1 high otherwise, animating between the two over 300 ms; in
// the other modes and in guided practice it holds nothing. It follows the
// transport, the session and the volume model. UI thread.
class PlaybackControls : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kOpenHeight = 94;
    static constexpr int kClosedHeight = 1;
    static constexpr int kAnimationMs = 300;

    // The app models left null are looked up around `parent`.
    PlaybackControls(const SessionModels& session, SessionAppModels models, QWidget* parent = nullptr);
    ~PlaybackControls() override;

    // The height the box is heading for.
    int targetHeight() const;
    // Whether the box holds the row of buttons (free practice only).
    bool hasButtons() const;

    ImageButton* tempoButton() const { return m_tempo; }
    ImageButton* volumeButton() const { return m_volume; }
    ImageButton* playButton() const { return m_play; }
    ImageButton* loopButton() const { return m_loop; }
    ImageButton* closeButton() const { return m_close; }

    // The volume and tempo sheets, from the bottom of the navigator that
    // holds the controls; a click beside a sheet closes it.
    void openVolumeSheet();
    void openMetronomeSheet();
    // Ends the run: the tracking of a verified user (not waited for), the
    // session models back to their start, the session screen closed.
    void close();

    // The loop button's image while a section is looped, and otherwise.
    static QString loopImagePath(bool sectionSelected);

signals:
    // The box's height changed (a frame of its animation).
    void heightChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void applyHeight();
    void showSheet(QWidget* content);

    SessionModels m_session;
    SessionAppModels m_models;
    ClockAnimation* m_height = nullptr;
    QWidget* m_row = nullptr;
    ImageButton* m_tempo = nullptr;
    ImageButton* m_volume = nullptr;
    ImageButton* m_play = nullptr;
    ImageButton* m_loop = nullptr;
    ImageButton* m_close = nullptr;
    bool m_sectionSelected = false;
};

} // namespace kadenzo
