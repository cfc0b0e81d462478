#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace kadenzo::test
{

// A place where a page cuts or overlaps on purpose: the page's name, the
// object name (or class name) of the widget concerned and the check it is
// let off ("text", "outside", "overlap", "edge"), with the reason why. An
// "outside" allowance on a widget also lets its children reach outside it.
struct LayoutAllowance
{
    QString page;
    QString widget;
    QString check;
    QString reason;
};

// Walks the visible widgets of a page and reports what does not look
// finished: a text that does not show whole (cut, elided or a word broken
// inside), a widget reaching outside its visible parent, two visible
// sibling controls or texts overlapping, a control (or a view that draws a
// body, as the grade bar) touching the page's edge, and a scroll bar shown
// for less than a line of scrolling. UI thread.
class LayoutAudit
{
public:
    explicit LayoutAudit(QList<LayoutAllowance> allowances);

    // One line per fault: "<page>: <check> <widget path>: <detail>".
    QStringList check(QWidget* page, const QString& pageName) const;

private:
    bool allowed(const QString& pageName, const QWidget* widget, const QString& check) const;
    void checkWidget(QWidget* widget, QWidget* page, const QString& pageName, QStringList& faults) const;

    QList<LayoutAllowance> m_allowances;
};

} // namespace kadenzo::test
