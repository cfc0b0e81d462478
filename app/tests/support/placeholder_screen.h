#pragma once

#include <QWidget>

namespace kadenzo
{
class PageScaffold;
} // namespace kadenzo

namespace kadenzo::test
{

// A screen a test does not build: an empty page named after the class it
// stands for (its object name), which logs one line when it is created. Its
// frame is the pages' own: pushed over another page, the top bar's back
// control returns. UI thread.
class PlaceholderScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderScreen(const QString& className, QWidget* parent = nullptr);

    QString className() const { return objectName(); }
    PageScaffold* scaffold() const { return m_scaffold; }

private:
    PageScaffold* m_scaffold;
};

} // namespace kadenzo::test
