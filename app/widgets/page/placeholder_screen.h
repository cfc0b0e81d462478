#pragma once

#include <QWidget>

#include <functional>

namespace kadenzo
{

class PageScaffold;

// A screen that its own subsystem has not built yet: an empty page named
// after the class it stands for (its object name), which logs one line when
// it is created. Its frame is the pages' own: pushed over another page, the
// top bar's back control returns. The guide's stand-in has the one button
// that ends the guide. UI thread.
class PlaceholderScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderScreen(const QString& className, QWidget* parent = nullptr);

    // Adds a button that runs `action` (the guide's end).
    void addAction(const QString& title, std::function<void()> action);

    QString className() const { return objectName(); }
    PageScaffold* scaffold() const { return m_scaffold; }

private:
    PageScaffold* m_scaffold;
    QWidget* m_body;
};

} // namespace kadenzo
