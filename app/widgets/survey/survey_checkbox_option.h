#pragma once

#include <QWidget>

#include <functional>

namespace kadenzo
{

class AssetImageView;
class KadenzoTextField;

// One option of a many-choice question: a pressable row with the check
// image ("on" or "off"), the text and, for "Other:", an inline field on a
// white rounded ground filling the rest of the row. A press beside the field
// toggles the option. UI thread.
class SurveyCheckboxOption : public QWidget
{
    Q_OBJECT
public:
    SurveyCheckboxOption(const QString& text, bool selected, std::function<void()> onTap,
                         bool withField = false, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The inline field; null without one.
    KadenzoTextField* field() const { return m_field; }
    QSize sizeHint() const override;

    static QString imageAsset(bool selected);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_selected;
    bool m_down = false;
    std::function<void()> m_onTap;
    AssetImageView* m_image;
    KadenzoTextField* m_field = nullptr;
};

} // namespace kadenzo
