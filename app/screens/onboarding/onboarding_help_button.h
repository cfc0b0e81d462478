#pragma once

#include <QString>
#include <QWidget>

namespace kadenzo
{

// The set-up screen a help button stands on.
enum class ElectronicKitHelpSource
{
    cable1,
    cable2,
    cable3,
    bluetooth1,
    bluetooth2,
    connected,
};

// The guide's help button: a round button 42 across with a white border
// around a dark grey disc with a white "?", with 16 of room on every side.
// A press reports "ob_help_tapped" with its source's name and opens the
// website's page on connecting drums. UI thread.
class OnboardingHelpButton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDiameter = 42;
    static constexpr int kDiscDiameter = 20;
    static constexpr int kMargin = 16;

    explicit OnboardingHelpButton(ElectronicKitHelpSource source, QWidget* parent = nullptr);

    ElectronicKitHelpSource source() const { return m_source; }
    static QString sourceName(ElectronicKitHelpSource source);
    QRect buttonRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ElectronicKitHelpSource m_source;
};

} // namespace kadenzo
