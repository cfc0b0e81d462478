#pragma once

#include <QImage>
#include <QLocale>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace kadenzo
{

class KadenzoSlider;

// One channel's volume strip: a raised pill 48 × 250 in a slot 64 wide with,
// from the bottom up, the channel's icon as the mute button, an upright
// slider and the level as a percentage. It shows twice the model's level
// (0.5 is full) and nothing while muted; touching the slider unmutes the
// channel at the touched level. It keeps no state: the owner passes the
// channel's values in again after each change. UI thread only.
class VolumeRowWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSlotWidth = 64;
    static constexpr int kPillWidth = 48;
    static constexpr int kPillHeight = 250;

    explicit VolumeRowWidget(QWidget* parent = nullptr);

    // The icon for the current mute state, the level in model units (0..1)
    // and the mute flag.
    void setChannel(const QImage& icon, double level, bool muted);
    void setThumbImage(const QImage& image);
    void setLocale(const QLocale& locale);
    // Frames the strip in orange.
    void setHighlighted(bool highlighted);
    void setOnLevelChanged(std::function<void(double)> action) { m_onLevelChanged = std::move(action); }
    void setOnMuteChanged(std::function<void(bool)> action) { m_onMuteChanged = std::move(action); }

    QString percentText() const;
    KadenzoSlider* slider() const { return m_slider; }
    QAbstractButton* muteButton() const { return m_muteButton; }
    bool isHighlighted() const { return m_highlighted; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF pillRect() const;

    KadenzoSlider* m_slider;
    QAbstractButton* m_muteButton;
    double m_level = 0.0;
    bool m_muted = false;
    bool m_highlighted = false;
    QLocale m_locale;
    std::function<void(double)> m_onLevelChanged;
    std::function<void(bool)> m_onMuteChanged;
};

} // namespace kadenzo
