#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

namespace kadenzo
{

class AnimatedImageModel;
class AnimationController;
class Clock;
class ClockTimer;
class FrameTicker;

// How the keys' row spreads its three keys.
enum class DrumKeysAlignment
{
    spaceEvenly,
    centre,
};

// What a row of drum keys shows; callers hand a new one on every rebuild.
struct DrumKeysConfig
{
    int earnedKeys = 0; // lit at once
    int newKeys = 0;    // earned just now: animated in
    double keyWidth = 76.0;
    double keyHeight = 120.0;
    DrumKeysAlignment alignment = DrumKeysAlignment::spaceEvenly;
    bool lightSilhouettes = false;
    // The row's width; none: the width the widget is given.
    std::optional<double> rowWidth;
};

// A course's three drum keys in a row, bronze, silver and gold: earned keys
// in colour, the others as grey silhouettes, and keys earned just now
// played in over their silhouettes one second after they appear. UI thread.
class DrumKeysWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kKeys = 3;
    static constexpr double kKeyEnd = 28.0;
    static constexpr int kFrameCount = 29;
    static constexpr int kDelayMs = 1000;
    static constexpr int kRunMs = 1000;
    static const QColor kLightSilhouette;
    static const QColor kDarkSilhouette;

    // `clock` (the system clock when null) times the keys' starts, `ticker`
    // (the display's frames when null) steps the runs, `animations` (the
    // app's model when null) holds the keys' decoded frames.
    explicit DrumKeysWidget(const DrumKeysConfig& config, QWidget* parent = nullptr, Clock* clock = nullptr,
                            FrameTicker* ticker = nullptr, AnimatedImageModel* animations = nullptr);
    ~DrumKeysWidget() override;

    // A rebuild with a new configuration; the keys' state stays.
    void setConfig(const DrumKeysConfig& config);
    const DrumKeysConfig& config() const { return m_config; }

    // The asset name of key `index` (0 bronze, 1 silver, 2 gold).
    static QString keyName(int index);
    // "assets/images/courses/drum-key-<name>-static.png".
    static QString staticImage(int index);

    bool isLit(int index) const;
    bool isNew(int index) const;
    QColor silhouetteColour() const;
    // Key `index`'s controller, 0..28, and whether it ran or runs.
    double keyValue(int index) const;
    bool keyStarted(int index) const;
    QRectF keyRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The keys' images are loaded as the widget is shown, not in the frame
    // that first draws them (say, as the panel scrolls into view).
    void showEvent(QShowEvent* event) override;

private:
    // Key `index`'s image as it stands now: lit, or its silhouette.
    QPixmap keyImage(int index, double ratio) const;

    void build();
    void startKey(int index);

    DrumKeysConfig m_config;
    Clock& m_clock;
    AnimatedImageModel* m_animations;
    std::array<AnimationController*, kKeys> m_keys{};
    std::array<std::unique_ptr<ClockTimer>, kKeys> m_timers;
    std::array<bool, kKeys> m_pending{};
};

} // namespace kadenzo
