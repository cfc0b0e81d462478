#pragma once

#include "widgets/navigation/back_request_handler.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace kadenzo
{

// A screen of another part of the app that the guide passes through, in
// the least form the guide needs: a titled page (named after the class it
// stands for) whose buttons do that screen's navigation and calls. The
// back request runs its back action when one is set. UI thread.
class GuideStepScreen : public QWidget, public BackRequestHandler
{
    Q_OBJECT
public:
    GuideStepScreen(const QString& className, const QString& title, QWidget* parent = nullptr);

    // A button (object name `name`) that runs `action`.
    void addAction(const QString& name, const QString& title, std::function<void()> action);
    // A widget of the page's own under its title.
    void addContent(QWidget* content);
    // A widget at the page's top-right corner (the help button).
    void setCornerWidget(QWidget* corner);
    // Run by the back control and the back request; unset, the page is popped.
    void setBackAction(std::function<void()> action);

    QString className() const { return objectName(); }
    bool handleBackRequest() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QVBoxLayout* m_column;
    std::function<void()> m_back;
    QWidget* m_corner = nullptr;
};

} // namespace kadenzo
