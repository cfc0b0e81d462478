#pragma once

#include "models/enums/chapter_level.h"

#include <functional>

class QWidget;

namespace kadenzo
{

class Clock;

// The tutorial popovers of the course detail screen, the play-along screen
// and the session summary. Each shows one popover on the navigator that
// holds `context`; `closed` runs when it has gone (at once when nothing
// could be shown). Texts come from the root navigator's table. UI thread.
namespace TutorialDialogs
{
using Closed = std::function<void()>;

void showPracticeDialog(QWidget* context, Closed closed = {});
void showPerformDialog(QWidget* context, Closed closed = {});
void showDifficultyDialog(QWidget* context, ChapterLevel level, Closed closed = {});
void showInfoDialog(QWidget* context, Closed closed = {});
// y: from the dialog area's bottom to the explained panel, plus 10.
void showSummaryProgressDialog(QWidget* context, double y, Closed closed = {});
void showSongSection(QWidget* context, double y, Closed closed = {});
void showTimingAccuracy(QWidget* context, double y, Closed closed = {});
void showDynamicConsistency(QWidget* context, double y, Closed closed = {});
void showPauseDialog(QWidget* context, Closed closed = {});
void showTempoDialog(QWidget* context, Closed closed = {});
void showVolumeDialog(QWidget* context, Closed closed = {});
void showLoopDialog(QWidget* context, Closed closed = {});

// The orange bubbles over the play area; each closes itself after its time
// on `clock`.
void showTensionRodDialog(QWidget* context, Clock& clock, Closed closed = {});
void showSongPassedDialog(QWidget* context, Clock& clock, Closed closed = {});
void showAllTensionRodDialog(QWidget* context, Clock& clock, Closed closed = {});
void showProgressDialog(QWidget* context, Clock& clock, Closed closed = {});
void showRealtimeFeedbackDialog(QWidget* context, Clock& clock, Closed closed = {});
} // namespace TutorialDialogs

} // namespace kadenzo
