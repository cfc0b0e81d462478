#pragma once

#include <QAbstractButton>
#include <QImage>

#include <functional>

namespace kadenzo
{

// A section title of the audio settings followed by the info image; the
// whole is a button. Pressing it hands the info image's rectangle, in the
// window's coordinates, to `onInfo`, which opens the section's tutorial
// bubble pointing at it. UI thread only.
class AudioSettingsTitle : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kInfoSize = 20;

    AudioSettingsTitle(const QString& title, const QImage& infoImage,
                       std::function<void(const QRect&)> onInfo, QWidget* parent = nullptr);

    // The info image's place in this widget.
    QRect infoImageRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_infoImage;
};

} // namespace kadenzo
