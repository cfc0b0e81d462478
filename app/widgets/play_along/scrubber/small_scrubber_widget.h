#pragma once

#include "models/play_along/session_models.h"

#include <QWidget>

namespace kadenzo
{

class ScrubberTrackImage;

// The thin song track of a session, 16 high on a light box: the played
// part of the song (or of the loop, when one is set) and, in practice
// without a loop, the lettered sections. In practice a press or drag on it
// pauses the song and seeks to the start of the section under the pointer;
// it takes no input in the other modes or while a loop is selected. Repaints
// on every change of the session's three models. UI thread.
class SmallScrubberWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SmallScrubberWidget(const SessionModels& session, QWidget* parent = nullptr);
    ~SmallScrubberWidget() override;

    // The thumb's place along the track, 0 to 1.
    double value() const;
    // What the track draws now.
    ScrubberTrackImage trackImage() const;
    // The track's rectangle in the widget.
    QRectF trackRect() const;

    static constexpr int kHeight = 16;
    // The pressed thumb's halo, whose half insets the track at each end.
    static constexpr double kOverlayWidth = 28.0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void valueChanged(double value);
    double valueAt(double x) const;

    SessionModels m_session;
};

} // namespace kadenzo
