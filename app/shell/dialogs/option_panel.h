// The pieces the option dialogs' panels share: texts by language key as Qt strings, a field
// that takes the model's text without losing the cursor when the text is the same, and a
// grid panel to put under a file dialog's controls.
#pragma once

#include <QGridLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QString>
#include <QWidget>
#include <string>

#include "app/services/language_texts.h"

namespace tracemill {

inline QString PanelText(const char* key, const char* english) {
    return QString::fromStdString(LookupText(key, english));
}

// Shows `text` unless the field shows it already; the field's change signals stay quiet.
inline void ShowFieldText(QLineEdit* field, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (field->text() == shown) return;
    const QSignalBlocker quiet(field);
    field->setText(shown);
}

} // namespace tracemill
