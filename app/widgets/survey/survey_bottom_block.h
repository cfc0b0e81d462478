#pragma once

#include <QWidget>

#include <functional>

namespace kadenzo
{

class KadenzoButton;
class PressableText;

// The survey's and the review prompt's bottom block: a full-width primary
// button (size `regular`), 10 below it a text button (no text: nothing to
// press), then 36 of space (18 on views 375 wide or less). UI thread.
class SurveyBottomBlock : public QWidget
{
    Q_OBJECT
public:
    explicit SurveyBottomBlock(QWidget* parent = nullptr);

    void setPrimary(const QString& title, bool enabled, std::function<void()> action);
    void setText(const QString& title, std::function<void()> action);
    KadenzoButton* primaryButton() const { return m_primary; }
    PressableText* textButton() const { return m_text; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    KadenzoButton* m_primary;
    PressableText* m_text;
    QWidget* m_bottomSpace;
    std::function<void()> m_primaryAction;
    std::function<void()> m_textAction;
};

} // namespace kadenzo
