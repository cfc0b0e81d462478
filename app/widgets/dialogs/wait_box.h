#pragma once

#include <QWidget>

namespace kadenzo
{

class KadenzoProgressIndicator;
class StyledLabel;

// A dark translucent box with the dark spinner (52) and a white text under
// it, shown while the opener works. Neither Escape nor the background closes
// it: the opener does, with close(). UI thread.
class WaitBox : public QWidget
{
    Q_OBJECT
public:
    WaitBox(const QString& text, QSize size, QWidget* parent = nullptr);

    QString text() const;
    KadenzoProgressIndicator* spinner() const { return m_spinner; }
    QSize sizeHint() const override { return m_size; }
    // Closes the box if it is still shown.
    bool close();

protected:
    // Shows `box` on the navigator of `context`; null when none holds it.
    static WaitBox* present(QWidget* context, WaitBox* box);
    void paintEvent(QPaintEvent* event) override;

private:
    QSize m_size;
    KadenzoProgressIndicator* m_spinner;
    StyledLabel* m_label;
};

// The wait box of the recording preview (213 × 160).
class ProcessingDialog : public WaitBox
{
    Q_OBJECT
public:
    explicit ProcessingDialog(const QString& text, QWidget* parent = nullptr)
        : WaitBox(text, QSize(213, 160), parent)
    {
        setObjectName(QStringLiteral("processingDialog"));
    }
    static ProcessingDialog* show(QWidget* context, const QString& text)
    {
        return static_cast<ProcessingDialog*>(present(context, new ProcessingDialog(text)));
    }
};

// The wait box of a profile photo upload (213 × 164).
class ActivityIndicator : public WaitBox
{
    Q_OBJECT
public:
    explicit ActivityIndicator(const QString& text, QWidget* parent = nullptr)
        : WaitBox(text, QSize(213, 164), parent)
    {
        setObjectName(QStringLiteral("activityIndicator"));
    }
    static ActivityIndicator* show(QWidget* context, const QString& text)
    {
        return static_cast<ActivityIndicator*>(present(context, new ActivityIndicator(text)));
    }
};

} // namespace kadenzo
