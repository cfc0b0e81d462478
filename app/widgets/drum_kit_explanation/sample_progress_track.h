#pragma once

#include <QColor>
#include <QWidget>

namespace kadenzo
{

// The progress bar of a sample player: a rounded track 8 high without a
// thumb, filled from the left to `value` (0 to 1) in the app's orange on a
// background of its own. Dragging it changes nothing. The app's gradient
// track shape (`SampleTrackImage`) is to paint the fill when it lands; this
// track is its plain form. UI thread.
class SampleProgressTrack : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTrackHeight = 8;

    explicit SampleProgressTrack(QColor background, QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return m_value; }
    QSize sizeHint() const override { return {120, kTrackHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
    double m_value = 0.0;
};

} // namespace kadenzo
