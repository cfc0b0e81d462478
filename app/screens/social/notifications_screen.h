#pragma once

#include "models/responses/profile_activity_response.h"

#include <QFuture>
#include <QList>
#include <QWidget>

#include <cstdint>

namespace kadenzo
{

class Clock;
class KadenzoProgressIndicator;
class KadenzoRefreshIndicator;
class LazyRowColumn;
class ModelRegistry;
class NotificationItemWidget;
class PageScaffold;
class ProfileApiService;
class ScreenFactory;
class SocialScrollArea;
class StyledLabel;

// The signed-in user's social notifications, 20 to a page, in the order the
// server sends them; only the entries in and near the view have cards, made
// as they scroll into view. Opening the page marks them all read (not waited for)
// and lowers the user's unread mark at once. A failed page keeps the spinner
// and asks for nothing more until a pull to refresh, which drops any page
// still on its way and starts again from the first. UI thread.
class NotificationsScreen : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        ProfileApiService* profiles = nullptr;
        // The clock of the ages; the system clock without one.
        Clock* clock = nullptr;
    };

    NotificationsScreen(ModelRegistry& models, ScreenFactory& screens, Services services,
                        QWidget* parent = nullptr);

    // The next page, unless one is on its way or the list has ended.
    void fetchData();
    // Back to the first page, without entries; completes with that page.
    QFuture<void> refreshData();

    const QList<NotificationResponse>& notifications() const { return m_notifications; }
    int page() const { return m_page; }
    bool isLoading() const { return m_isLoading; }
    bool isEnded() const { return m_isEnded; }
    // The cards made now (those in and near the view), in order.
    QList<NotificationItemWidget*> items() const;
    // Cards made since the page opened.
    int itemsMade() const { return m_itemsMade; }
    KadenzoProgressIndicator* spinner() const { return m_spinner; }
    // The "There are no notifications" text (hidden unless the list is empty and loaded).
    StyledLabel* emptyText() const { return m_empty; }
    SocialScrollArea* scrollArea() const { return m_scroll; }
    PageScaffold* scaffold() const { return m_scaffold; }

    static constexpr int kPageSize = 20;
    // A card of one line of title and one of body, until one is measured.
    static constexpr int kEstimatedItemHeight = 60;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QFuture<void> fetchPage();
    void show();
    QWidget* makeItem(qsizetype index, QWidget* parent);

    Services m_services;
    ScreenFactory& m_screens;
    QList<NotificationResponse> m_notifications;
    int m_page = 0;
    bool m_isLoading = false;
    bool m_isEnded = false;
    // Raised by each refresh: a page asked for before it is dropped.
    std::uint64_t m_generation = 0;
    PageScaffold* m_scaffold;
    SocialScrollArea* m_scroll;
    KadenzoRefreshIndicator* m_refresh;
    KadenzoProgressIndicator* m_spinner;
    StyledLabel* m_empty;
    LazyRowColumn* m_items;
    int m_itemsMade = 0;
};

} // namespace kadenzo
