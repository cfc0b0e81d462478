/*
 * Finds and starts a program that shows the Bluetooth settings, or opens the settings page on
 * Windows. Elsewhere open() passes PATH to find(), which tries the names from programs() in order
 * and returns the first hit, and that is started detached. Each failure logs a warning and gives
 * false.
 */
#include "utils/context/bluetooth_settings_launcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace kadenzo::BluetoothSettingsLauncher
{

namespace
{
Q_LOGGING_CATEGORY(lcDevices, "kadenzo.devices")
} // namespace

const std::vector<Program>& programs()
{
    static const std::vector<Program> list = {
        {QStringLiteral("gnome-control-center"), {QStringLiteral("bluetooth")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_bluetooth")}},
        {QStringLiteral("blueman-manager"), {}},
    };
    return list;
}

std::optional<Program> find(const QString& searchPath)
{
    const QStringList folders = searchPath.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    // An empty list would make the lookup fall back to the process's PATH.
    if (folders.isEmpty())
    {
        return std::nullopt;
    }
    // The order of programs outranks the order of folders: gnome-control-center in the last folder
    // is chosen before systemsettings in the first.
    for (const Program& program : programs())
    {
        const QString found = QStandardPaths::findExecutable(program.name, folders);
        if (!found.isEmpty())
        {
            // The name is replaced by the full path, so starting it does not search PATH again.
            return Program{found, program.arguments};
        }
    }
    return std::nullopt;
}

bool open()
{
#ifdef Q_OS_WIN
    if (QDesktopServices::openUrl(QUrl(QStringLiteral("ms-settings:bluetooth"))))
    {
        return true;
    }
    qCWarning(lcDevices) << "the Bluetooth settings could not be opened";
    return false;
#else
    const std::optional<Program> program = find(QString::fromLocal8Bit(qgetenv("PATH")));
    if (!program)
    {
        qCWarning(lcDevices) << "no Bluetooth settings program found on PATH";
        return false;
    }
    if (!QProcess::startDetached(program->name, program->arguments))
    {
        qCWarning(lcDevices).noquote()
            << "the Bluetooth settings program could not be started:" << program->name;
        return false;
    }
    return true;
#endif
}

} // namespace kadenzo::BluetoothSettingsLauncher
