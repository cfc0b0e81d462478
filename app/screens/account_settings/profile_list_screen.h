#pragma once

#include "models/enums/button_action.h"

#include <QWidget>

namespace kadenzo
{

class ModelRegistry;
class PageScaffold;

// One of the own privacy lists (sent follow requests, muted or blocked
// profiles): a titled page that names the list. It loads the list's first
// page into the follow model and logs one line; its entries are drawn by
// the follow lists. UI thread.
class ProfileListScreen : public QWidget
{
    Q_OBJECT
public:
    ProfileListScreen(ModelRegistry& models, ProfileListType type, QWidget* parent = nullptr);

    ProfileListType type() const { return m_type; }
    PageScaffold* scaffold() const { return m_scaffold; }
    static QString title(ProfileListType type);

private:
    ProfileListType m_type;
    PageScaffold* m_scaffold;
};

} // namespace kadenzo
