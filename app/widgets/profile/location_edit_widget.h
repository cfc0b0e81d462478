#pragma once

#include "models/classes/location_helper.h"
#include "widgets/profile/location_saver.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace kadenzo
{

struct AccountServices;
class Clock;
class ClockTimer;
class KadenzoTextField;
class Navigator;
class PlaceRow;
class ProfileWidget;
class StyledLabel;

// The editor of the signed-in user's place: the country (from a side panel
// of every country), the region for the countries that have them, and the
// city. There is no save button: each change is saved by itself, one save
// at a time (LocationSaver): the country and region panels on closing, the
// city on finishing, on gaining and losing the focus, two seconds after its
// first change and on the saver's check. Clearing the region saves nothing
// by itself; changing or clearing the country clears the region. Leaving
// sends the shown place once more unless it is stored; a failure of that
// save shows the offline toast. The selections and the city belong to the
// editor once it opened. UI thread.
class LocationEditWidget : public QWidget
{
    Q_OBJECT
public:
    // The stored place is read, and saved, through `account`.
    LocationEditWidget(const AccountServices& account, Clock& clock, QWidget* parent = nullptr);
    explicit LocationEditWidget(const AccountServices& account, QWidget* parent = nullptr);
    ~LocationEditWidget() override;

    // The selections and the city as shown.
    LocationPlace place() const;
    const std::optional<QString>& countryCode() const { return m_countryCode; }
    const std::optional<Region>& region() const { return m_region; }

    PlaceRow* countryRow() const { return m_countryRow; }
    // Null while the country has no regions.
    PlaceRow* regionRow() const;
    KadenzoTextField* cityField() const { return m_city; }
    LocationSaver* saver() const { return m_saver.data(); }

    // The fixed English prompt of the region row ("Select Your State").
    static QString regionPrompt(const QString& countryCode);
    // A region as its row and panel show it ("Alberta (AB)").
    static QString regionText(const Region& region);

    void showCountryPanel();
    void showRegionPanel();
    void clearCountry();
    void clearRegion();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void refresh();
    void save();
    void cityValueChanged();

    Clock& m_clock;
    std::optional<QString> m_countryCode;
    std::optional<Region> m_region;
    PlaceRow* m_countryRow = nullptr;
    PlaceRow* m_regionRow = nullptr;
    KadenzoTextField* m_city = nullptr;
    ProfileWidget* m_cityRow = nullptr;
    StyledLabel* m_description = nullptr;
    QPointer<LocationSaver> m_saver;
    QPointer<Navigator> m_navigator;
    std::unique_ptr<ClockTimer> m_debounce;
    bool m_debounceStarted = false;
};

} // namespace kadenzo
