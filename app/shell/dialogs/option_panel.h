// The pieces the option dialogs' panels share: texts by language key as Qt strings, a field
// that takes the model's text without losing the cursor when the text is the same, number
// fields that take only what a number can hold, the wiring of the area and size controls the
// export dialogs share, and a grid panel to put under a file dialog's controls.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "app/services/language_texts.h"
#include "app/shell/widgets/color_edit.h"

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

// A field for a number that cannot be negative: digits, one decimal separator, backspace.
inline ColorEdit* NewUnsignedNumberField() {
    auto* field = new ColorEdit;
    field->SetKeyFilter(nullptr, UnsignedNumberFilter);
    return field;
}

// Passes the user's edits of the shared area and size controls to `model`: an area chosen, a
// size typed (each followed by `show`, which shows the model again), and the Pick window button,
// which keeps the model's values in `kept` and closes the dialog for the pick.
template <class Model, class KeptValues>
void ConnectAreaAndSize(QDialog* dialog, Model& model, KeptValues& kept, QComboBox* area, QPushButton* pick,
                        QLineEdit* width, QLineEdit* height, const std::function<void()>& show) {
    QObject::connect(area, &QComboBox::activated, dialog, [&model, show](int index) {
        model.ChooseArea(index);
        show();
    });
    QObject::connect(pick, &QPushButton::clicked, dialog, [dialog, &model, &kept] {
        kept = model.PickWindow();
        dialog->reject();
    });
    QObject::connect(width, &QLineEdit::textEdited, dialog, [&model, show](const QString& text) {
        model.EditWidth(text.toStdString());
        show();
    });
    QObject::connect(height, &QLineEdit::textEdited, dialog, [&model, show](const QString& text) {
        model.EditHeight(text.toStdString());
        show();
    });
}

} // namespace tracemill
