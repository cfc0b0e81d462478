#pragma once

#include "models/enums/form_validation_state.h"
#include "widgets/inputs/text_field_rules.h"

#include <QStringList>

#include <optional>

namespace kadenzo
{

namespace KadenzoTextInputExtension
{
// The first rule of `kind` that `value` breaks, or none when it is valid.
// No text at all is `formMissingFields`; otherwise the text is trimmed and
// lengths count its UTF-16 units. Pure; UI thread (the patterns are
// compiled once, on first use).
std::optional<FormValidationState> validator(KadenzoTextInput kind, const std::optional<QString>& value);
// The autofill hint of a kind ("email", "name", "password", "username").
QStringList autofillHints(KadenzoTextInput kind);
} // namespace KadenzoTextInputExtension

// The account rules as the text fields use them (each field shows the user
// text of the first broken rule) and the e-mail typo suggestion: what every
// field checks with unless its owner gives other rules. Pure.
TextFieldRules accountFieldRules();

} // namespace kadenzo
