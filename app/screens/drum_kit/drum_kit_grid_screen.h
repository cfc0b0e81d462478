#pragma once

#include "screens/drum_kit/drum_kit_tile.h"
#include "services/clock/timer_set.h"

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QScrollArea;

namespace kadenzo
{

class DrumKitGridHeader;
class DrumKitGridItem;
class DrumKitModel;
class DrumKitSliverAppBar;
class FrameTicker;
class ModelRegistry;
class Preferences;
class SensorsModel;

// The first tab: the stored kit presets as a grid of tiles under a pinned
// top bar that switches finger drumming and opens the kit settings. With an
// electronic kit connected only the kits of presets 1 and 5 are offered.
// Tapping a kit that is not the selected one scrolls the list to the top
// (300 ms, ease-in) and then starts the animated kit change; during a load
// the tap only becomes the model's next kit. Every such tap counts in the
// preference "drumKitChangedCount". Timing runs on the given clock, the
// scroll's frames on a frame ticker (none: the screen's own on the
// display's frames). UI thread.
class DrumKitGridScreen : public QWidget
{
    Q_OBJECT
public:
    // `preferences` may be null (nothing is counted).
    DrumKitGridScreen(ModelRegistry& models, Preferences* preferences, Clock& clock,
                      QWidget* parent = nullptr);
    DrumKitGridScreen(ModelRegistry& models, Preferences* preferences, Clock& clock, FrameTicker* ticker,
                      QWidget* parent = nullptr);
    ~DrumKitGridScreen() override;

    DrumKitSliverAppBar* appBar() const { return m_appBar; }
    DrumKitGridHeader* header() const { return m_header; }
    DrumKitGridItem* grid() const { return m_grid; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The kit positions (in DrumKitModel::drumKits) of the tiles, in order.
    const std::vector<int>& listedPositions() const { return m_listed; }

    static constexpr int kScrollMs = 300;
    static const QString kChangedCountKey;
    // The standard ease-in curve, cubic Bézier (0.42, 0, 1, 1).
    static QEasingCurve easeIn();

protected:
    // A change of language writes the tiles' names anew.
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void tileTapped(int index);
    void drumKitItemTapped(int position);
    void scrollToTop(std::function<void()> then);
    void scrollFrame();
    void scrolled(int offset);
    void countChange();

    ModelRegistry& m_models;
    Preferences* m_preferences;
    QPointer<DrumKitModel> m_drumKit;
    QPointer<SensorsModel> m_sensors;
    DrumKitSliverAppBar* m_appBar;
    QScrollArea* m_scroll;
    DrumKitGridHeader* m_header;
    DrumKitGridItem* m_grid;
    std::vector<int> m_listed;
    TimerSet m_timers;
    std::unique_ptr<FrameTicker> m_ownTicker;
    FrameTicker* m_frames;
    int m_scrollFrom = 0;
    QDateTime m_scrollStarted;
};

} // namespace kadenzo
