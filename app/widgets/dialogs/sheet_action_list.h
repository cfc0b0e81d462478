#pragma once

#include <QWidget>

namespace kadenzo
{

// The rounded card of an action sheet's rows, a thin divider before every
// row but the first; rows are added to its vertical layout. UI thread.
class SheetActionList : public QWidget
{
public:
    explicit SheetActionList(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kadenzo
