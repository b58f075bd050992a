/*
 * Wraps the language-text lookup as Qt strings and relabels a button box's OK and Cancel buttons,
 * skipping either button the box does not have.
 */
#include "app/shell/dialogs/dialog_texts.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include "app/services/language_texts.h"

namespace tracemill {

QString DialogText(const char* key, const char* english) { return QString::fromStdString(LookupText(key, english)); }

void SetOkCancelTexts(QDialogButtonBox& buttons) {
    if (QPushButton* ok = buttons.button(QDialogButtonBox::Ok)) ok->setText(DialogText("OkCaption", "Ok"));
    if (QPushButton* cancel = buttons.button(QDialogButtonBox::Cancel))
        cancel->setText(DialogText("CancelCaption", "Cancel"));
}

} // namespace tracemill
