#pragma once

#include "widgets/navigation/navigator.h"

namespace kadenzo
{

// How screens open other screens: on the navigator that holds `context`.
// UI thread.
namespace KadenzoNavigator
{
// Pushes `page`; `closed` runs when its route is popped. False when no
// navigator holds `context` (the page is then deleted).
bool push(QWidget* context, QWidget* page, const PushOptions& options = {}, Navigator::Closed closed = {});
// A centred card (#EFEFEF, radius 20, 16 pixels from every edge) holding
// `page` limited to 450 × 700 (or `limit`), which the barrier does not close.
bool showPopup(QWidget* context, QWidget* page, Navigator::Closed closed = {}, QSize limit = {});

// FadePageRoute: `page` fades in over 500 ms on a black barrier; the
// barrier does not close it.
bool pushFadePage(QWidget* context, QWidget* page, Navigator::Closed closed = {});
// HeroDialogRoute: the page `builder` makes fades in (300 ms) over a
// barrier that does not close it.
bool pushHeroDialog(QWidget* context, const std::function<QWidget*()>& builder,
                    Navigator::Closed closed = {});

constexpr int kPopupMaximumWidth = 450;
constexpr int kPopupMaximumHeight = 700;
} // namespace KadenzoNavigator

// The scale of a hero flight at animation value t from `source` to
// `target`: it always grows from the smaller factor to the larger as t rises.
double heroTransitionScale(double t, double source, double target);

} // namespace kadenzo
