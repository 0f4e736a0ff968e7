#pragma once

// The one check of the texts a person or an agent writes into the workspace: names, titles,
// addresses and identifiers. A text is trimmed of Unicode white space at either end; blank
// counts as missing. `field` is the tool argument the text is for, in any case (a form may say
// "Name" where the tool says "name"). Text longer than its field's limit (input_limits.h), or
// holding a control or text-direction character, is refused with an AnalyticsError naming the
// field.

#include <optional>
#include <string>
#include <string_view>

namespace quillmar {

// `text` trimmed, or nothing when it is blank. Throws AnalyticsError::missing(field + " is
// longer than N characters.") or AnalyticsError::missing(field + " contains a control character
// or a text-direction control.").
std::optional<std::string> checkedText(std::string_view text, const std::string& field);

// checkedText, or throws AnalyticsError::missing(field + " is required.") when blank.
std::string requiredText(std::string_view text, const std::string& field);

// Throws like checkedText when `text`, taken as it stands, is too long or unsafe.
void checkTextAsIs(std::string_view text, const std::string& field);

}  // namespace quillmar
