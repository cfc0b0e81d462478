#pragma once

#include <QWidget>

#include <exception>
#include <functional>

namespace kadenzo
{

class KadenzoButton;
class StyledLabel;

// What a page that waits on the server shows when a load failed: the
// failure's text ("Can't reach the server, please try again later." when
// the server did not answer, the text of the server's answer otherwise) and
// a "Retry" button that runs `retry`. The page decides where it stands and
// keeps what it showed before. UI thread.
class ServerFailureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ServerFailureWidget(std::function<void()> retry, QWidget* parent = nullptr);

    // Shows the text of `error`; the page shows the widget.
    void setFailure(std::exception_ptr error);
    QString message() const;
    KadenzoButton* retryButton() const { return m_retry; }

private:
    std::function<void()> m_onRetry;
    StyledLabel* m_message;
    KadenzoButton* m_retry;
};

} // namespace kadenzo
