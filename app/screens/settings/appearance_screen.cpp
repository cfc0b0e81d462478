/*
 * Shows the appearance model's state and sends the user's choices back to it. Taps on the previews
 * and the grid call the model, the model's change signal runs rebuild, and rebuild writes the
 * state into the widgets. The widgets are never updated straight from a tap, so the model stays
 * the single source. A language change takes the same path.
 */
#include "screens/settings/appearance_screen.h"

#include "models/state/appearance_model.h"
#include "screens/settings/appearance_button.h"
#include "screens/settings/appearance_color_grid.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/styles/widget_resources.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kadenzo
{

// Creates the parts that stay for the page's life; the two preview buttons are left to rebuild.
// The model is held in a QPointer, so a page that outlives it ignores choices and stops
// rebuilding.
AppearanceScreen::AppearanceScreen(AppearanceModel& model, QWidget* parent)
    : QWidget(parent), m_model(&model), m_buttons(new QWidget()),
      m_heading(new StyledLabel(Theme::TextStyle::titleMedium)), m_grid(new AppearanceColorGrid(
                                                                     [this](int choice)
                                                                     {
                                                                         if (m_model)
                                                                         {
                                                                             m_model->updateColor(choice);
                                                                         }
                                                                     }))
{
    setObjectName(QStringLiteral("AppearanceScreen"));
    // Read ahead, so the previews draw it from the first frame.
    loadAssetImage(QStringLiteral("assets/images/highway/highway-preview.png"), devicePixelRatioF());

    // This row must exist before the first rebuild, which adds the buttons through m_buttons'
    // layout.
    auto* row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    m_heading->setObjectName(QStringLiteral("themeColorTitle"));
    m_heading->setColor(Theme::darkText);

    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    column->addWidget(m_buttons);
    column->addSpacing(8);
    column->addWidget(m_heading);
    column->addWidget(m_grid);
    // Takes the spare height, so the content stays at the top.
    column->addStretch();

    PageScaffoldOptions options;
    options.title = AppLocalization::instance().appearanceTitle();
    m_scaffold = new PageScaffold(body, options);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    connect(&model, &StateModel::changed, this, &AppearanceScreen::rebuild);
    // The signal reports later changes only, so the initial state is filled in by hand. This comes
    // after the scaffold is made, because rebuild reads its title label.
    rebuild();
}

void AppearanceScreen::rebuild()
{
    if (!m_model)
    {
        return;
    }
    const AppearanceModel& model = *m_model;
    // The two previews are stateless: made anew from the model. The old
    // ones may be inside their own click.
    for (AppearanceButton* old : {m_light, m_dark})
    {
        // Both pointers are null on the first run.
        if (old)
        {
            m_buttons->layout()->removeWidget(old);
            old->hide();
            // A tap runs the button's action, the model and then this method, so the button is
            // still on the call stack. Deleting it at once would return into a destroyed object;
            // deleteLater waits for the event loop. Leaving the layout and hiding first make room
            // for the new button straight away.
            old->deleteLater();
        }
    }
    // Copied into each tap action, where it turns null if the model is destroyed.
    QPointer<AppearanceModel> target = m_model;
    const auto make = [&](AppearanceType type)
    {
        // Comparing with the model's type marks the matching preview as selected.
        return new AppearanceButton(type, model.getSelectedColors(type), model.type() == type,
                                    model.colorIndex(),
                                    [target, type]
                                    {
                                        if (target)
                                        {
                                            target->updateType(type);
                                        }
                                    });
    };
    m_light = make(AppearanceType::light);
    m_dark = make(AppearanceType::dark);
    m_buttons->layout()->addWidget(m_light);
    m_buttons->layout()->addWidget(m_dark);
    // The grid is kept and updated in place, unlike the buttons.
    m_grid->setState(model.type(), model.colorIndex());
    m_heading->setText(AppLocalization::instance().themeColorTitle());
    // The scaffold may have no title label, so it is checked before the text is renewed.
    if (m_scaffold->titleLabel())
    {
        m_scaffold->titleLabel()->setText(AppLocalization::instance().appearanceTitle());
    }
}

void AppearanceScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
    {
        rebuild();
    }
}

} // namespace kadenzo
