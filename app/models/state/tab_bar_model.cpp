/*
 * Stores the selected tab's index unchecked and notifies, even when it is unchanged.
 */
#include "models/state/tab_bar_model.h"

namespace kadenzo
{

void TabBarModel::changeSelectedTabBar(int64_t index)
{
    m_selectedIndex = index;
    notifyListeners();
}

} // namespace kadenzo
