#pragma once

#include <QString>

namespace kadenzo
{

// Registers the program as the handler of "kadenzo:" links for the current
// user, rewritten on every start: the desktop entry
// $XDG_DATA_HOME/applications/kadenzo-url-handler.desktop, which starts
// `executable` with the link and shows the icon drawn beside it, and the default line in
// $XDG_CONFIG_HOME/mimeapps.list (every other line kept). Both files are
// replaced atomically. False, with the reason in `error`, when a file
// cannot be written.
bool registerUrlScheme(const QString& executable, QString* error = nullptr);

// The Exec= value that starts `executable` with the link (quoted as desktop
// entries require).
QString desktopExecLine(const QString& executable);
// The Icon= value: the program's icon "kadenzo.png" in the folder of
// `executable`, escaped as a desktop entry's string.
QString desktopIconLine(const QString& executable);

} // namespace kadenzo
