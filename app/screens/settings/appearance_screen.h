#pragma once

#include <QPointer>
#include <QWidget>

namespace kadenzo
{

class AppearanceButton;
class AppearanceColorGrid;
class AppearanceModel;
class PageScaffold;
class StyledLabel;

// The appearance page: the light and the dark preview side by side, then
// the highway colours. It follows the model and rebuilds on every change;
// a choice takes effect at once everywhere. UI thread.
class AppearanceScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AppearanceScreen(AppearanceModel& model, QWidget* parent = nullptr);

    AppearanceButton* button(bool dark) const { return dark ? m_dark : m_light; }
    AppearanceColorGrid* grid() const { return m_grid; }
    PageScaffold* scaffold() const { return m_scaffold; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    QPointer<AppearanceModel> m_model;
    PageScaffold* m_scaffold;
    QWidget* m_buttons;
    AppearanceButton* m_light = nullptr;
    AppearanceButton* m_dark = nullptr;
    StyledLabel* m_heading;
    AppearanceColorGrid* m_grid;
};

} // namespace kadenzo
