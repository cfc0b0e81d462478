#pragma once

#include "widgets/highway/session_models.h"

#include <QWidget>

#include <optional>

namespace kadenzo
{

// The sheet-music card of a play-along session: the running song as drum
// notation. The session driver creates it once and hands it every frame's
// inputs through setFrame(). Until the notation view is built it shows the
// empty card. UI thread.
class SheetMusicWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SheetMusicWidget(const SessionModels& session, QWidget* parent = nullptr);
    ~SheetMusicWidget() override;

    // `time`: the song time the driver shows; `countInBeat`: the count-in
    // beat counted from 1, none outside a count-in; `running`: the driver's
    // song clock is moving.
    virtual void setFrame(double time, std::optional<int> countInBeat, bool running);

    double time() const { return m_time; }
    std::optional<int> countInBeat() const { return m_countInBeat; }
    bool running() const { return m_running; }
    const SessionModels& session() const { return m_session; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SessionModels m_session;
    double m_time = 0.0;
    std::optional<int> m_countInBeat;
    bool m_running = false;
};

} // namespace kadenzo
