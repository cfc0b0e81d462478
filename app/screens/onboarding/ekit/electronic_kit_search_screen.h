#pragma once

#include "models/classes/device_name.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace kadenzo
{

class ModelRegistry;

// Picks a drum module from the stored preset catalogue: a box whose header
// opens the list of manufacturers; choosing one lists its models, and
// choosing a model hands it to `onSelected` (user-defined flag false) and
// closes the page. The catalogue is read once, when the page starts. UI thread.
class ElectronicKitSearchScreen : public QWidget
{
    Q_OBJECT
public:
    using Selected = std::function<void(const DeviceName&)>;

    ElectronicKitSearchScreen(ModelRegistry& models, Selected onSelected, QWidget* parent = nullptr);

    // Sorted by manufacturer, a blank and the device name, comparing UTF-16
    // code units (upper case before lower case).
    static std::vector<DeviceName> sorted(std::vector<DeviceName> presets);
    // The manufacturers, each once, in order of first appearance.
    static QStringList manufacturers(const std::vector<DeviceName>& presets);
    // The device names of `manufacturer` (exactly), each once, in order.
    static QStringList models(const std::vector<DeviceName>& presets, const QString& manufacturer);

    bool isExpanded() const { return m_expanded; }
    const std::optional<QString>& selectedManufacturer() const { return m_manufacturer; }
    const std::vector<DeviceName>& presets() const { return m_presets; }
    // The rows now listed under the header.
    QStringList listedRows() const;

    void headerTapped();
    void rowTapped(const QString& text);

    static constexpr int kHeaderHeight = 48;
    static constexpr int kTurnMs = 300;

private:
    void rebuild();

    Selected m_onSelected;
    bool m_expanded = false;
    std::optional<QString> m_manufacturer;
    std::vector<DeviceName> m_presets;
    QWidget* m_header = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
};

} // namespace kadenzo
