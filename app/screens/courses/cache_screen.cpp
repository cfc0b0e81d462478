/*
 * Shows the cache's size and offers to clear it, with CacheModel holding all the state. The
 * constructor builds the rows, subscribes to the model and asks for a measurement; after that each
 * change signal leads to refresh, which reads the model anew and sets both the size text and the
 * button. Clearing goes through a dialog whose confirmation calls the model directly, and the
 * result comes back by the same signal.
 */
#include "screens/courses/cache_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/cache_model.h"
#include "utils/styles/localization_extension.h"
#include "widgets/dialogs/clear_cache_dialog.h"
#include "widgets/page/elided_label.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/profile_widget.h"
#include "widgets/page/settings_button.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

CacheScreen::CacheScreen(ModelRegistry& models, QWidget* parent)
    : QWidget(parent), m_model(models.get<CacheModel>())
{
    setObjectName(QStringLiteral("CacheScreen"));
    const AppLocalizations& texts = localizations(this);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 0, 16, 16);
    column->setSpacing(8);
    column->addWidget(new SettingsSectionWidget(texts.cacheInfo(), body));

    m_size = new ElidedLabel(Theme::TextStyle::bodyLarge);
    m_size->setObjectName(QStringLiteral("cacheSize"));
    m_size->setAlignment(Qt::AlignRight);
    column->addWidget(new ProfileWidget(texts.totalCacheSize(), m_size, false, body));

    SettingsButtonOptions clear;
    clear.title = texts.clearCache();
    clear.type = SettingsButtonType::individual;
    m_clear = new SettingsButton(clear, body);
    m_clear->setObjectName(QStringLiteral("clearCacheButton"));
    column->addWidget(m_clear);

    auto* description = new StyledLabel(Theme::TextStyle::bodyMedium, body);
    description->setObjectName(QStringLiteral("clearCacheDescription"));
    description->setText(texts.clearCacheDescription());
    column->addWidget(description);
    // Takes the spare height, so the rows stay together at the top.
    column->addStretch(1);

    PageScaffoldOptions options;
    options.title = texts.cacheManagement();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageScaffold(body, options, this));

    // The registry may have no such model; the page then still opens, with no size text and no
    // action on the button.
    if (m_model)
    {
        // Connected before the measurement is requested, so a change signalled during that call is
        // not missed.
        connect(m_model, &StateModel::changed, this, &CacheScreen::refresh);
        m_model->calculateCacheSize();
    }
    // Fills in the first state at once, without waiting for a signal.
    refresh();
}

void CacheScreen::refresh()
{
    if (!m_model)
    {
        return;
    }
    m_size->setText(m_model->isCalculating() ? localizations(this).calculating()
                                             : m_model->formatCacheSize());
    const bool clearing = m_model->isClearing();
    m_clear->setActive(!clearing);
    // While a clearing runs the handler is empty as well, so the button cannot open a second
    // dialog; the refresh after it ends puts the handler back.
    m_clear->setOnPressed(clearing ? std::function<void()>() : [this] { showClearCacheDialog(); });
}

void CacheScreen::showClearCacheDialog()
{
    // The callback holds its own guarded pointer instead of `this`, so it does not depend on the
    // page and does nothing once the model is gone.
    QPointer<CacheModel> model = m_model;
    // The size text is taken now and does not follow later changes of the model. The second
    // callback is empty, so it leaves the cache as it is.
    KadenzoDialog::show(this, new ClearCacheDialog(
                                  [model]
                                  {
                                      if (model)
                                      {
                                          model->clearCache();
                                      }
                                  },
                                  [] {}, m_model->formatCacheSize()));
}

} // namespace kadenzo
