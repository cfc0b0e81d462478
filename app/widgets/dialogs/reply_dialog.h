#pragma once

#include <QWidget>

namespace kadenzo
{

class PageScaffold;

// The entries of the reply sheet.
enum class ReplyDialogAction
{
    remove,
};

// The action sheet for one reply of a homework note: a "Reply" top bar
// with a close item over a rounded list of actions. "Remove" asks the
// homework model to remove the reply (without waiting) and closes the sheet
// if it is still shown. Shown as a bottom sheet. UI thread.
class ReplyDialog : public QWidget
{
    Q_OBJECT
public:
    explicit ReplyDialog(const QString& replyId, QWidget* parent = nullptr);

    static bool show(QWidget* context, const QString& replyId);

    QString replyId() const { return m_replyId; }
    PageScaffold* scaffold() const { return m_scaffold; }
    // The row of an action.
    QWidget* actionRow(ReplyDialogAction action) const;

    QSize sizeHint() const override;

    static constexpr const char* kRemoveIcon = "assets/images/learn/remove-icon.png";

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void run(ReplyDialogAction action);

    QString m_replyId;
    PageScaffold* m_scaffold;
    QWidget* m_removeRow = nullptr;
};

} // namespace kadenzo
