#pragma once

#include "models/classes/profile_list.h"
#include "models/enums/button_action.h"

#include <QList>
#include <QWidget>

class QScrollArea;
class QStackedLayout;

namespace kadenzo
{

class FollowModel;
class LazyRowColumn;
class ModelRegistry;
class PageScaffold;
class ScreenFactory;
class StyledLabel;

// One of the own privacy lists (sent follow requests, muted or blocked
// profiles): it empties the list and loads its first page; while a page is
// loading only a progress indicator shows, then one entry per profile (the
// next page loads when the list is scrolled to its end), or the list's
// empty text. Only the entries in and near the view exist; those made stay
// while pages are added after them. It follows the follow model. UI thread.
class ProfileListScreen : public QWidget
{
    Q_OBJECT
public:
    ProfileListScreen(ModelRegistry& models, ScreenFactory& screens, ProfileListType type,
                      QWidget* parent = nullptr);

    ProfileListType type() const { return m_type; }
    PageScaffold* scaffold() const { return m_scaffold; }
    static QString title(ProfileListType type);
    static QString emptyText(ProfileListType type);
    // The empty text's label (null while there are entries or a page loads).
    StyledLabel* emptyLabel() const { return m_empty; }
    // The entries listed.
    int entryCount() const { return m_entries; }
    // Their rows, of which only those in and near the view are made.
    LazyRowColumn* rows() const { return m_rows; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    void rebuild();
    void scrolled(int value);
    QWidget* makeRow(qsizetype index, QWidget* parent) const;

    ScreenFactory& m_screens;
    ProfileListType m_type;
    FollowModel* m_follow = nullptr;
    PageScaffold* m_scaffold;
    QStackedLayout* m_stack;
    QScrollArea* m_scroll;
    QWidget* m_list;
    LazyRowColumn* m_rows;
    // The profiles the rows stand for, in order.
    QList<ProfileRef> m_shown;
    QWidget* m_progress;
    StyledLabel* m_empty = nullptr;
    QWidget* m_emptyBox;
    StyledLabel* m_emptyLabel = nullptr;
    int m_entries = 0;
};

} // namespace kadenzo
