#pragma once

#include <QString>

#include <functional>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace kadenzo
{

class OnboardingBottomWidget;
class TopBarIconButton;

// The frame that the survey and the review prompt share: a 48-pixel bar
// with the back icon at its left, the scrolling page, and the bottom
// buttons below it. UI thread.
namespace SurveyPageParts
{

inline constexpr int kSidePadding = 24;

// The back bar; `back` (when given) receives its icon, named `backName`.
QWidget* backBar(QWidget* parent, const QString& backName, std::function<void()> onBack,
                 TopBarIconButton** back = nullptr);
// The scrolling area of the pages: no frame, no scroll bars, resizing its page.
QScrollArea* pageArea(QWidget* parent, const QString& name);
// Adds the bottom buttons, with the pages' side padding, to `column`.
OnboardingBottomWidget* addBottom(QVBoxLayout* column, QWidget* parent);
// Pops the navigator of `widget` when its top page holds `widget`.
void closePageOf(QWidget* widget);

} // namespace SurveyPageParts

} // namespace kadenzo
