#pragma once

#include <QString>

#include <functional>

namespace kadenzo
{

// Looks up a localised text by its key in the application's current
// language. The code that names texts by key takes one: the models from
// their services (ModelServices::texts), the widgets from their context
// (AppContext::texts()). UI thread only.
using TextLookup = std::function<QString(const QString& key)>;

// `key`'s text by `texts`; without a lookup (a model given none) the key
// itself.
QString textOf(const TextLookup& texts, const QString& key);

} // namespace kadenzo
