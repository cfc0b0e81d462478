#pragma once

#include <QWidget>

namespace kadenzo
{

// The playing position of a sound sample (0 to 1) as a rounded track across
// the widget: light grey, darker grey up to the position. Shows only; takes
// no input. UI thread.
class SampleProgressTrack : public QWidget
{
    Q_OBJECT
public:
    explicit SampleProgressTrack(QWidget* parent = nullptr);

    void setProgress(double progress);
    double progress() const { return m_progress; }

    QSize sizeHint() const override;

    static constexpr int kTrackHeight = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progress = 0.0;
};

} // namespace kadenzo
