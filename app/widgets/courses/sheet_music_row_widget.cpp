/*
 * Connects a two-segment control to the course model's sheet-music flag in both directions. A
 * choice by the user toggles the model if needed, and any change of the model sets the selected
 * segment again. The model holds the state; the row only mirrors it.
 */
#include "widgets/courses/sheet_music_row_widget.h"

#include "models/provider/model_registry.h"
#include "models/state/course_model.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/inputs/kadenzo_segmented_control.h"

#include <QVBoxLayout>

namespace kadenzo
{

SheetMusicRowWidget::SheetMusicRowWidget(CourseModel* courses, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sheetMusicRow"));
    // May still be null when the app has no models. The control then shows the first segment and
    // choices do not reach a model.
    m_courses = courses ? courses : (appContext().models ? appContext().models->get<CourseModel>() : nullptr);
    const AppLocalizations& texts = localizations(this);
    std::vector<ControlItem> items{ControlItem(texts.noteHighway(), kHighwayAsset),
                                   ControlItem(texts.sheetMusic(), kSheetAsset)};
    const int selected = m_courses && m_courses->sheetMusicEnabled() ? 1 : 0;
    QPointer<SheetMusicRowWidget> self(this);
    m_control = new KadenzoSegmentedControl(
        std::move(items), selected,
        [self](int index)
        {
            if (!self || !self->m_courses)
            {
                return;
            }
            const bool sheet = index == 1;
            // The model can only be toggled, not set. Without this comparison, choosing the
            // segment that already matches the flag would switch it away.
            if (sheet != self->m_courses->sheetMusicEnabled())
            {
                self->m_courses->toggleSheetMusic();
            }
            // Reads the flag back, so the control shows what the model holds rather than what was
            // clicked.
            self->refresh();
        },
        this);
    m_control->setObjectName(QStringLiteral("sheetMusicControl"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_control);
    if (m_courses)
    {
        connect(m_courses, &StateModel::changed, this, &SheetMusicRowWidget::refresh);
    }
}

void SheetMusicRowWidget::refresh()
{
    m_control->setSelectedIndex(m_courses && m_courses->sheetMusicEnabled() ? 1 : 0);
}

} // namespace kadenzo
