// The program's texts, in the language chosen, as Qt strings: one definition for the windows
// and dialogs (their sources are compiled in batches, where two definitions would clash).
#pragma once

#include <QString>
#include <string>

#include "app/services/language_texts.h"

namespace tracemill::ui {

// The text of `key` in the language chosen, `english` when the language has none.
inline QString text(const char* key, const char* english) { return QString::fromStdString(LookupText(key, english)); }

inline QString qs(const std::string& value) { return QString::fromStdString(value); }

} // namespace tracemill::ui
