#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace kadenzo
{

class ImageButton;
class KadenzoForm;
class KadenzoTextField;
class PageScaffold;

// The frame the account pages share: a page frame with a title and an
// optional Cancel item, over a scrolling column of the form. UI thread.
class AccountPage : public QWidget
{
    Q_OBJECT
public:
    AccountPage(const QString& className, const QString& title, bool cancellable, QWidget* parent = nullptr);
    // With `backControl`, the top bar's back control pops the page.
    AccountPage(const QString& className, const QString& title, bool cancellable, bool backControl,
                QWidget* parent);

    PageScaffold* scaffold() const { return m_scaffold; }
    // The column the page's form goes in.
    QVBoxLayout* column() const { return m_column; }
    // Shows or hides the top bar's Cancel item.
    void setCancelShown(bool shown);
    bool cancelShown() const;
    // Closes this page when it is the top one of its navigator.
    void close();
    // Whether the page is still on its navigator (not closed or closing).
    bool isOpen() const { return !m_closed; }

    // The e-mail field ("emailField").
    static KadenzoTextField* makeEmailField(bool autofocus);
    // The password field ("passwordField") with its eye, which shows and
    // hides the text; Enter leaves the field and runs `submit`. `field` is
    // set to it (the eye and `submit` reach the field through it). Without
    // `submit`, Enter does nothing of its own. The label and hint default
    // to the sign-in's.
    static KadenzoTextField* makePasswordField(KadenzoTextField*& field, std::function<void()> submit,
                                               const std::optional<QString>& label = std::nullopt,
                                               const std::optional<QString>& hint = std::nullopt);
    // Enter in each field but the last moves the focus to the next one.
    static void enterMovesOn(const std::vector<KadenzoTextField*>& fields);
    // From the first submit on, the fields re-validate on every edit.
    static void validateWhileTyping(const std::vector<KadenzoTextField*>& fields, const bool& on);

private:
    PageScaffold* m_scaffold;
    QVBoxLayout* m_column;
    bool m_closed = false;
};

} // namespace kadenzo
