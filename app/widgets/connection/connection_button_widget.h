#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace kadenzo
{

class AssetImageView;
class Clock;
class BluetoothActivatedModel;
class FirmwareModel;
class ModelRegistry;
class PermissionModel;
class SensorsModel;
class StyledLabel;
class TimerSet;

// The connection status button at the right of the free-play area: a
// white pill that shows whether devices are connected. It starts expanded
// with its status text, shrinks to the icon (1 s after an update with
// devices, 10 s without) and expands again with "Device disconnected"
// whenever the number of devices falls while it is shrunk, for 10 s. A
// tap opens the device connection flow. It passes every device-list change
// on to the stick hover and the notes, and marks an available firmware
// update of a second-generation set with an orange dot. UI thread.
class ConnectionButtonWidget : public QWidget
{
    Q_OBJECT
    // Where the pill lies in the widget; the rest of the widget is clear,
    // so that a title beside it can follow its width.
    Q_PROPERTY(QRect boxRect READ boxRect NOTIFY boxRectChanged)
public:
    // `clock` times the fold and the loss's grace; it outlives the button.
    ConnectionButtonWidget(ModelRegistry& models, Clock& clock, QWidget* parent = nullptr);
    ~ConnectionButtonWidget() override;

    // Recomputes the collapse state from the number of devices.
    void updateSmallButton();

    bool isCollapsed() const { return m_collapsed; }
    const std::optional<QDateTime>& lossTime() const { return m_lossTime; }
    QString title() const;
    QString secondLine() const;
    QString iconAsset() const;
    bool showsFirmwareDot() const;
    // The pill's width as drawn (animated between 56 and 375).
    int boxWidth() const { return m_boxWidth; }
    // The pill's place in the widget: at its right, below the dot's overhang.
    QRect boxRect() const;

    // What a tap (or a granted permission) starts: the connection flow from
    // this button with the orientation flag (none: nothing starts).
    using StartFlow = std::function<void(QWidget* key, bool lockOrientation)>;
    void setStartFlow(StartFlow startFlow) { m_startFlow = std::move(startFlow); }

    QSize sizeHint() const override { return {kExpandedWidth + kDotOverhang, kHeight + kDotOverhang}; }

    static constexpr int kHeight = 56;
    static constexpr int kCollapsedWidth = 56;
    static constexpr int kExpandedWidth = 375;
    static constexpr int kAnimationMs = 300;
    static constexpr int kDotSize = 16;
    static constexpr int kDotOverhang = 6;

signals:
    void collapsedChanged(bool collapsed);
    // On every step of the pill's animation.
    void boxRectChanged();

protected:
    // A change of language writes the texts anew.
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void sensorsChanged();
    void permissionChanged();
    void setCollapsed(bool collapsed);
    void refresh();
    void startConnectionFlow();
    int deviceCount() const;

    ModelRegistry& m_models;
    QPointer<SensorsModel> m_sensors;
    QPointer<PermissionModel> m_permission;
    QPointer<BluetoothActivatedModel> m_bluetoothActivated;
    QPointer<FirmwareModel> m_firmware;
    std::unique_ptr<TimerSet> m_timers;
    bool m_collapsed = false;
    std::optional<QDateTime> m_lossTime;
    int m_lastCount = 0;
    int m_boxWidth = kExpandedWidth;
    bool m_down = false;
    StartFlow m_startFlow;
    QVariantAnimation* m_animation;
    QWidget* m_content;
    AssetImageView* m_icon;
    QWidget* m_texts;
    StyledLabel* m_title;
    StyledLabel* m_second;
    StyledLabel* m_settings;
};

} // namespace kadenzo
