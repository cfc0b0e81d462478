/*
 * Shows the user's country, region and city and passes each change to a saver that does the
 * sending. The stored place fills the fields once, on construction; from then on the members and
 * the city field are what counts, and place() puts them together whenever the saver asks. Panel
 * choices change the members and refresh the rows, and the save follows when the panel has closed.
 * The saver is not a child of the editor, so it can send the last place after the editor is gone.
 */
#include "widgets/profile/location_edit_widget.h"

#include "app_localizations.h"
#include "models/state/user_model.h"
#include "services/analytics/onboarding_analytics.h"
#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/account/account_services.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/inputs/kadenzo_text_field.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/overlay_layer.h"
#include "widgets/page/profile_widget.h"
#include "widgets/page/styled_label.h"
#include "widgets/profile/dialog_list_widget.h"
#include "widgets/profile/place_row.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
constexpr std::chrono::seconds kCityDebounce{2};

// The texts of the current language, or English ones while none are loaded. The English set is
// made once, on the first call, and kept until the program ends, so the returned reference stays
// valid.
const AppLocalizations& placeTexts()
{
    static const std::unique_ptr<AppLocalizations> english =
        lookupAppLocalizations(QLocale(QLocale::English));
    const AppLocalizations* current = appContext().localizations();
    return current ? *current : *english;
}
} // namespace

LocationEditWidget::LocationEditWidget(const AccountServices& account, QWidget* parent)
    : LocationEditWidget(account, systemClock(), parent)
{
}

LocationEditWidget::LocationEditWidget(const AccountServices& account, Clock& clock, QWidget* parent)
    : QWidget(parent), m_clock(clock)
{
    setObjectName(QStringLiteral("locationEditWidget"));
    OnboardingAnalytics::searchEKitTapped(appContext().analytics());
    const AccountModels models = AccountPages::models(account);
    const UserModel* user = AccountPages::userModel(account);
    const std::optional<User> stored = user ? user->user() : std::nullopt;
    // A stored country that the helper does not know is treated as none, and its region is then
    // not read either, since a region is looked up within its country.
    if (stored && stored->countryCode && LocationHelper::countryIndex(*stored->countryCode) >= 0)
    {
        m_countryCode = *stored->countryCode;
        if (stored->regionCode)
        {
            m_region = LocationHelper::region(*m_countryCode, *stored->regionCode);
        }
    }
    build();
    m_city->setText(stored ? stored->city.value_or(QString()) : QString());
    refresh();
    // Made after build(), as its source calls place(), which reads the city field. The source
    // holds a bare pointer to the editor; finish() in the destructor makes the saver use a fixed
    // copy instead.
    m_saver = new LocationSaver(account.userApi, UserModels{models.user, models.drumKit, models.notes},
                                m_clock, [this] { return place(); });
    QLineEdit* edit = m_city->lineEdit();
    edit->installEventFilter(this);
    // The signals are connected after the stored city was filled in, so loading it does not count
    // as a change by the user.
    connect(edit, &QLineEdit::textChanged, this, &LocationEditWidget::cityValueChanged);
    connect(edit, &QLineEdit::cursorPositionChanged, this, &LocationEditWidget::cityValueChanged);
}

LocationEditWidget::~LocationEditWidget()
{
    // The saver is a child of the user model and may have gone before the editor; the guarded
    // pointer is null then.
    if (!m_saver)
    {
        return;
    }
    QPointer<Navigator> navigator = m_navigator;
    // place() can still read the city here, because child widgets are deleted only after this body
    // has run. The failure action may run long after that, so it captures the guarded navigator
    // and not the editor.
    m_saver->finish(place(),
                    [navigator]
                    {
                        const AppLocalizations* texts = appContext().localizations();
                        if (navigator)
                        {
                            KadenzoToast::showToast(navigator->overlay(),
                                                    texts ? texts->offlineProfileTitle()
                                                          : placeTexts().offlineProfileTitle());
                        }
                    });
    m_saver = nullptr;
}

void LocationEditWidget::build()
{
    const AppLocalizations& texts = placeTexts();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_countryRow = new PlaceRow([this] { showCountryPanel(); }, [this] { clearCountry(); }, this);
    m_countryRow->setObjectName(QStringLiteral("countryRow"));
    column->addWidget(m_countryRow);
    m_regionRow = new PlaceRow([this] { showRegionPanel(); }, [this] { clearRegion(); }, this);
    m_regionRow->setObjectName(QStringLiteral("regionRow"));
    column->addWidget(m_regionRow);

    KadenzoTextFieldOptions options;
    options.hint = texts.enterCity();
    options.inputKind = KadenzoTextInput::name;
    options.fieldStyle = TextFieldStyle::inlineStart;
    // Clearing the focus makes the event filter call save() a second time. While the first save
    // runs, that only marks one more to follow.
    options.onEditingComplete = [this]
    {
        save();
        m_city->lineEdit()->clearFocus();
    };
    m_city = new KadenzoTextField(options);
    m_city->setObjectName(QStringLiteral("cityField"));
    m_cityRow = new ProfileWidget(std::nullopt, m_city, false, this);
    m_cityRow->setObjectName(QStringLiteral("cityRow"));
    // Installed after m_city is set, since the filter reads the city field for each event it gets.
    m_cityRow->installEventFilter(this);
    column->addWidget(m_cityRow);

    m_description = new StyledLabel(Theme::TextStyle::bodyMedium, this);
    m_description->setAlignment(Qt::AlignHCenter);
    m_description->setText(texts.shareLocationDescription());
    column->addSpacing(8);
    column->addWidget(m_description);
}

// Brings the country and region rows in line with the members; call it after each change to them.
// The city field is left alone, so text being typed is not overwritten.
void LocationEditWidget::refresh()
{
    const AppLocalizations& texts = placeTexts();
    std::optional<Country> country;
    if (m_countryCode)
    {
        country = LocationHelper::country(*m_countryCode, texts);
    }
    m_countryRow->setValue(country ? country->name : QString(), texts.selectCountry());
    const bool hasRegions = !LocationHelper::getRegions(m_countryCode).isEmpty();
    m_regionRow->setVisible(hasRegions);
    if (hasRegions)
    {
        // Reading the country code without a check relies on getRegions() giving no regions for an
        // unset country.
        m_regionRow->setValue(m_region ? regionText(*m_region) : QString(), regionPrompt(*m_countryCode));
    }
}

PlaceRow* LocationEditWidget::regionRow() const
{
    // isHidden() reports only the row's own state, so the row is also returned while the editor
    // itself is not on screen yet.
    return m_regionRow->isHidden() ? nullptr : m_regionRow;
}

QString LocationEditWidget::regionPrompt(const QString& countryCode)
{
    // The same English words in every language.
    const bool states = countryCode == QLatin1String("US") || countryCode == QLatin1String("BR");
    return QStringLiteral("Select Your ") +
           (states ? QStringLiteral("State") : QStringLiteral("Province/Territory"));
}

QString LocationEditWidget::regionText(const Region& region)
{
    return region.name + QStringLiteral(" (") + region.code + QLatin1Char(')');
}

// The city is passed on as typed; trimming happens when the request is made.
LocationPlace LocationEditWidget::place() const
{
    return LocationPlace{m_countryCode, m_region ? std::optional<QString>(m_region->code) : std::nullopt,
                         m_city ? m_city->text() : QString()};
}

void LocationEditWidget::save()
{
    if (m_saver)
    {
        m_saver->save();
    }
}

void LocationEditWidget::showCountryPanel()
{
    QStringList entries;
    const QList<Country> countries = LocationHelper::countries(placeTexts());
    entries.reserve(countries.size());
    for (const Country& country : countries)
    {
        entries.append(country.flagEmoji() + QStringLiteral("  ") + country.name);
    }
    QPointer<LocationEditWidget> self(this);
    // The panel returns a position in the entries, so these must stay in the order of the list of
    // countries. The actions keep their own copy of that list and a guarded pointer, as the editor
    // may be gone when they run.
    const bool shown = DialogListWidget::open(
        this, entries,
        [self, countries](int index)
        {
            if (!self || index < 0 || index >= countries.size())
            {
                return;
            }
            const QString code = countries[index].code;
            // Moving from the US to Canada drops the chosen state, while picking the US again
            // keeps it.
            if (self->m_countryCode != code)
            {
                // A region never goes out with another country's code.
                self->m_region.reset();
            }
            self->m_countryCode = code;
            self->refresh();
        },
        [self]
        {
            // Runs after a choice and also after closing without one, so the selection action
            // itself does not save.
            if (self)
            {
                self->save();
            }
        });
    // Without a panel the closing action never runs, so the save is made here.
    if (!shown)
    {
        save();
    }
}

void LocationEditWidget::showRegionPanel()
{
    const QList<Region> regions = LocationHelper::getRegions(m_countryCode);
    if (regions.isEmpty())
    {
        return;
    }
    QStringList entries;
    for (const Region& region : regions)
    {
        entries.append(regionText(region));
    }
    QPointer<LocationEditWidget> self(this);
    const bool shown = DialogListWidget::open(
        this, entries,
        [self, regions](int index)
        {
            if (self && index >= 0 && index < regions.size())
            {
                self->m_region = regions[index];
                self->refresh();
            }
        },
        [self]
        {
            if (self)
            {
                self->save();
            }
        });
    if (!shown)
    {
        save();
    }
}

void LocationEditWidget::clearCountry()
{
    m_countryCode.reset();
    m_region.reset();
    refresh();
    save();
}

void LocationEditWidget::clearRegion()
{
    // Goes out with the next save.
    m_region.reset();
    refresh();
}

// Starts a single timer for the life of the editor: the flag is never reset, so typing on does not
// push the save back. Later edits are picked up by the focus changes and the saver's own check.
// Moving the cursor counts as a first change too.
void LocationEditWidget::cityValueChanged()
{
    if (m_debounceStarted)
    {
        return;
    }
    m_debounceStarted = true;
    QPointer<LocationEditWidget> self(this);
    m_debounce = m_clock.singleShot(kCityDebounce,
                                    [self]
                                    {
                                        if (self)
                                        {
                                            self->save();
                                        }
                                    });
}

void LocationEditWidget::showEvent(QShowEvent* event)
{
    // Remembered while the editor is on screen, for the toast that the destructor may need. A show
    // without a navigator keeps the last one found.
    if (Navigator* navigator = Navigator::of(this))
    {
        m_navigator = navigator;
    }
    QWidget::showEvent(event);
}

bool LocationEditWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_city->lineEdit() &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    {
        save();
    }
    // A click on the row beside the text field puts the cursor into the field.
    if (watched == m_cityRow && event->type() == QEvent::MouseButtonRelease)
    {
        m_city->lineEdit()->setFocus(Qt::MouseFocusReason);
    }
    // Both events go on to their widgets; the filter only listens.
    return QWidget::eventFilter(watched, event);
}

} // namespace kadenzo
