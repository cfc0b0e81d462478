/*
 * Builds the scaffold, scrolling form column and text fields that account pages are made of. The
 * constructor nests the column's widget in a scroll area and that in the page scaffold; a page
 * then adds its fields to the column. The static helpers make the fields and wire up Enter, the
 * password eye and validation. Some of these connections hold references to the caller's
 * variables, which must live as long as the fields do.
 */
#include "screens/account/account_page.h"

#include "utils/styles/localization_extension.h"
#include "utils/styles/widget_resources.h"
#include "widgets/buttons/image_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/inputs/kadenzo_text_field.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kadenzo
{

// Same page without a back control.
AccountPage::AccountPage(const QString& className, const QString& title, bool cancellable, QWidget* parent)
    : AccountPage(className, title, cancellable, false, parent)
{
}

AccountPage::AccountPage(const QString& className, const QString& title, bool cancellable, bool backControl,
                         QWidget* parent)
    : QWidget(parent)
{
    setObjectName(className);
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("form"));
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(24, 16, 24, 24);
    m_column->setSpacing(16);
    QScrollArea* scroll = transparentScrollArea(body);
    scroll->setObjectName(QStringLiteral("formScroll"));
    // The form scrolls vertically only.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    PageScaffoldOptions options;
    options.title = title;
    options.implyBackButton = backControl;
    if (cancellable)
    {
        options.rightStyle = TopBarStyle::cancel;
        // Cancel goes through `close` and so gets its guards against popping twice or popping
        // another page.
        options.onRightPressed = [this] { close(); };
    }
    m_scaffold = new PageScaffold(scroll, options);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
}

void AccountPage::setCancelShown(bool shown)
{
    // A page built as not cancellable may have no right item; the call then does nothing.
    if (m_scaffold->rightItem())
    {
        m_scaffold->rightItem()->setVisible(shown);
    }
}

bool AccountPage::cancelShown() const
{
    // Asks `isHidden`, not `isVisible`: the latter is also false while the page itself is not on
    // screen, though the item was never hidden.
    return m_scaffold->rightItem() && !m_scaffold->rightItem()->isHidden();
}

void AccountPage::close()
{
    Navigator* navigator = Navigator::of(this);
    // `pop` removes the top page, whichever it is, so this page must be that one. A second press
    // after the first has closed it stops here too.
    if (m_closed || !navigator || navigator->currentPage() != this)
    {
        return;
    }
    // Set before the pop, so that `isOpen` is already false for code that runs during it.
    m_closed = true;
    navigator->pop();
}

namespace
{

// The password field's eye, which shows and hides the field's text.
ImageButton* passwordEye(KadenzoTextField*& field)
{
    // The eye is made before its field exists, so it takes the caller's pointer by reference and
    // reads it at each click.
    auto* eye = new ImageButton();
    eye->setObjectName(QStringLiteral("passwordEye"));
    eye->setCursor(Qt::PointingHandCursor);
    const auto show = [eye](bool visible)
    {
        eye->setImage(loadAssetImage(QStringLiteral("assets/images/account/password-eye") +
                                         (visible ? QStringLiteral("-visible") : QString()) +
                                         QStringLiteral(".png"),
                                     2.0));
    };
    show(false);
    QObject::connect(eye, &QAbstractButton::clicked, eye,
                     [&field, show]
                     {
                         if (!field)
                         {
                             return;
                         }
                         QLineEdit* edit = field->lineEdit();
                         // This is the state to change to: a field now in password mode becomes
                         // readable, and the eye's image follows.
                         const bool visible = edit->echoMode() == QLineEdit::Password;
                         edit->setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password);
                         show(visible);
                     });
    return eye;
}

} // namespace

KadenzoTextField* AccountPage::makeEmailField(bool autofocus)
{
    const AppLocalizations& texts = AppLocalization::instance();
    KadenzoTextFieldOptions email;
    email.inputKind = KadenzoTextInput::email;
    email.label = texts.emailLabel();
    email.hint = texts.emailHint();
    email.autofocus = autofocus;
    auto* field = new KadenzoTextField(email);
    field->setObjectName(QStringLiteral("emailField"));
    return field;
}

// Makes the eye first, since the field's options need it, and then sets `field`. The eye and the
// Enter handler keep a reference to the caller's pointer variable, not a copy, so pass one that
// outlives the field, such as a member of the page, not a local.
KadenzoTextField* AccountPage::makePasswordField(KadenzoTextField*& field, std::function<void()> submit,
                                                 const std::optional<QString>& label,
                                                 const std::optional<QString>& hint)
{
    const AppLocalizations& texts = AppLocalization::instance();
    KadenzoTextFieldOptions password;
    password.inputKind = KadenzoTextInput::password;
    password.label = label.value_or(texts.passwordLabel());
    password.hint = hint.value_or(texts.passwordHint());
    password.obscureText = true;
    password.suffixButton = passwordEye(field);
    if (submit)
    {
        password.onEditingComplete = [&field, submit = std::move(submit)]
        {
            // Focus leaves the field before `submit` runs, so whatever `submit` does with the
            // focus afterwards stands.
            field->lineEdit()->clearFocus();
            submit();
        };
    }
    field = new KadenzoTextField(password);
    field->setObjectName(QStringLiteral("passwordField"));
    return field;
}

void AccountPage::enterMovesOn(const std::vector<KadenzoTextField*>& fields)
{
    // Written as `i + 1 < size` because `size() - 1` would wrap round for an empty list. Three
    // fields give the links 0 to 1 and 1 to 2; the last field's Enter is left to its own handler.
    for (std::size_t i = 0; i + 1 < fields.size(); ++i)
    {
        KadenzoTextField* next = fields[i + 1];
        // With `next` as the context object, the connection ends when that field is destroyed, so
        // the lambda never uses a dead pointer.
        QObject::connect(fields[i]->lineEdit(), &QLineEdit::returnPressed, next,
                         [next] { next->lineEdit()->setFocus(Qt::TabFocusReason); });
    }
}

// `on` is kept by reference and read at each edit, so the caller switches validation on later by
// changing its own variable. That variable must outlive the fields; a temporary or a local would
// not.
void AccountPage::validateWhileTyping(const std::vector<KadenzoTextField*>& fields, const bool& on)
{
    for (KadenzoTextField* field : fields)
    {
        // `textEdited` comes from the user's typing only; text set by code through `setText` does
        // not validate the field.
        QObject::connect(field->lineEdit(), &QLineEdit::textEdited, field,
                         [field, &on]
                         {
                             if (on)
                             {
                                 field->validate();
                             }
                         });
    }
}

} // namespace kadenzo
