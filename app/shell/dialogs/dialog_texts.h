// The language texts of the windows, as Qt strings: a text by key with its English default,
// and the OK and Cancel buttons every dialog shares ("OkCaption", "CancelCaption").
#pragma once

#include <QString>

class QDialogButtonBox;

namespace tracemill {

QString DialogText(const char* key, const char* english);

// Relabels the box's OK and Cancel buttons (those it has) from the language texts.
void SetOkCancelTexts(QDialogButtonBox& buttons);

} // namespace tracemill
