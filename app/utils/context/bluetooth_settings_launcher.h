#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kadenzo
{

// Opens the system's Bluetooth settings, where devices are paired. On
// Windows that is the settings page "ms-settings:bluetooth"; elsewhere the
// first of a fixed list of desktop settings programs found on PATH, started
// detached with fixed arguments and no shell. With none found, nothing
// opens and one line is logged ("kadenzo.devices"). UI thread.
namespace BluetoothSettingsLauncher
{
struct Program
{
    QString name;
    QStringList arguments;
};

// The programs tried, in order.
const std::vector<Program>& programs();
// The first program on `searchPath` (a PATH value), with its full path.
std::optional<Program> find(const QString& searchPath);
// True when the settings were opened.
bool open();
} // namespace BluetoothSettingsLauncher

} // namespace kadenzo
