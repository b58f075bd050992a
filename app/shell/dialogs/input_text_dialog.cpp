/*
 * Builds a modal prompt for one line of text: a plain-text label tied to a line edit, then OK and
 * Cancel, stacked top to bottom. RunInputDialog runs it and copies the edit's text back only when
 * OK closed it.
 */
#include "app/shell/dialogs/input_text_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/dialogs/dialog_texts.h"

namespace tracemill {

InputTextDialog::InputTextDialog(const std::string& caption, const std::string& prompt, const std::string& text,
                                 QWidget* parent)
    : QDialog(parent), prompt_(new QLabel(QString::fromStdString(prompt), this)),
      edit_(new QLineEdit(QString::fromStdString(text), this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setWindowTitle(QString::fromStdString(caption));
    SetOkCancelTexts(*buttons_);
    // The prompt is never read as rich text, so markup characters in it show as typed.
    prompt_->setTextFormat(Qt::PlainText);
    prompt_->setBuddy(edit_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(edit_);
    layout->addWidget(buttons_);
    setMinimumWidth(320);
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(buttons_, &QDialogButtonBox::rejected, this, [this] { reject(); });
    // The starting text is selected with the focus in the edit, so typing replaces it at once.
    edit_->selectAll();
    edit_->setFocus();
}

std::string InputTextDialog::Text() const { return edit_->text().toStdString(); }

int RunInputDialog(const std::string& caption, const std::string& prompt, std::string& text, QWidget* parent) {
    InputTextDialog dialog(caption, prompt, text, parent);
    // Cancel, Escape or closing the window all end here, and `text` keeps its old value.
    if (dialog.exec() != QDialog::Accepted) return kDialogCancel;
    text = dialog.Text();
    return kDialogOk;
}

} // namespace tracemill
