#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kadenzo
{

// What the statistics screens pass to an always-open result panel: opens
// their info popover at `anchor` (the panel's info button) with a title and
// a description.
using SummaryInfoOpener =
    std::function<void(QWidget* anchor, const QString& title, const QString& description)>;

} // namespace kadenzo
