#pragma once

#include "app_localizations.h"

class QWidget;

namespace kadenzo
{

// The text table for a widget of the UI tree. Reading it outside the root
// (before the root set its locale) is a programming error.
const AppLocalizations& localizations(const QWidget* context);

// The table for code without a widget of its own (models, services,
// dialogs opened from native events): the root's table.
namespace AppLocalization
{
const AppLocalizations& instance();
} // namespace AppLocalization

} // namespace kadenzo
