#pragma once

#include "widgets/page/top_bar_style.h"

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace kadenzo
{

class KadenzoButton;
class PageScaffold;
class StyledLabel;

// The frame of the audio and volume settings pages: the page frame with the
// title and a close icon that pops the page, over a scrolling column; a
// button may stand at the foot, below the scrolling part. The page's content
// goes into `column()`. UI thread only.
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSideMargin = 20;

    explicit SettingsPage(const QString& title, TopBarStyle leftStyle = TopBarStyle::close,
                          QWidget* parent = nullptr);

    PageScaffold* scaffold() const { return m_scaffold; }
    QVBoxLayout* column() const { return m_column; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The top bar's close icon.
    QWidget* closeButton() const;

    // A full-width button at the foot of the page, below the scrolling part.
    KadenzoButton* addBottomButton(const QString& text);

    // A heading and a paragraph in the pages' styles.
    static StyledLabel* heading(const QString& text, QWidget* parent);
    static StyledLabel* paragraph(const QString& text, QWidget* parent);

private:
    PageScaffold* m_scaffold;
    QVBoxLayout* m_outer;
    QScrollArea* m_scroll;
    QVBoxLayout* m_column;
};

} // namespace kadenzo
