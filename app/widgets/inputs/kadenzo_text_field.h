#pragma once

#include "widgets/inputs/account_rules.h"
#include "widgets/inputs/text_field_rules.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;

namespace kadenzo
{

class Clock;
class ClockTimer;
class LinkText;
class StyledLabel;

// The fields of a form field, as the screen gives them.
struct KadenzoTextFieldOptions
{
    QString hint;
    QString label;
    // The framed variant's trailing control (the password's show/hide); the field takes it.
    QWidget* suffixButton = nullptr;
    KadenzoTextInput inputKind = KadenzoTextInput::name;
    bool obscureText = false;
    bool enabled = true;
    bool autofocus = false;
    std::function<void()> onEditingComplete;
    TextFieldStyle fieldStyle = TextFieldStyle::regular;
    // What validate() and the e-mail suggestion check with.
    TextFieldRules rules = accountFieldRules();
};

// The single-line field of the account forms: the framed variant with its
// floating label, outline and error line, or a borderless inline one. Its
// kind chooses the input hints and the validator, which runs only when its
// form asks (validate()). It keeps a trailing space visible as a no-break
// space and stores plain spaces; an e-mail field offers, one second after
// the last change, a corrected address under it that a click takes over.
// UI thread.
class KadenzoTextField : public QWidget
{
    Q_OBJECT
public:
    explicit KadenzoTextField(KadenzoTextFieldOptions options, QWidget* parent = nullptr);
    ~KadenzoTextField() override;

    // The editor (the screen's controller and focus node).
    QLineEdit* lineEdit() const { return m_edit; }
    QString text() const;
    void setText(const QString& text);
    const KadenzoTextFieldOptions& options() const { return m_options; }

    // Runs the kind's validator and shows its message; true when valid.
    bool validate();
    std::optional<QString> errorText() const { return m_error; }
    void setErrorText(std::optional<QString> error);

    std::optional<QString> suggestion() const { return m_suggestion; }
    // The suggestion line; null while there is no suggestion.
    LinkText* suggestionLine() const;
    // The frame's colour now (framed variant).
    QColor frameColor() const;
    QRect frameRect() const;

    // The clock of the suggestion's second (tests step it).
    void setClock(Clock* clock);

    // The input-method hints of a kind.
    static Qt::InputMethodHints hintsFor(KadenzoTextInput kind);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textChanged(const QString& text);
    void setSuggestion(std::optional<QString> suggestion);
    std::optional<QString> suggestionFor(const QString& email) const;
    void relayout();

    KadenzoTextFieldOptions m_options;
    QLineEdit* m_edit;
    StyledLabel* m_errorLabel;
    LinkText* m_suggestionLine;
    Clock* m_clock = nullptr;
    std::unique_ptr<ClockTimer> m_suggestionTimer;
    std::optional<QString> m_error;
    std::optional<QString> m_suggestion;
    QString m_pendingText;
    bool m_rewriting = false;
    bool m_focusedOnce = false;
};

// The small form object: validates its fields when asked. UI thread.
class KadenzoForm
{
public:
    void add(KadenzoTextField* field) { m_fields.emplace_back(field); }
    // Validates every field (each shows its message); true when all pass.
    bool validate();

private:
    std::vector<QPointer<KadenzoTextField>> m_fields;
};

} // namespace kadenzo
