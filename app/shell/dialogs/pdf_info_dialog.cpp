/*
 * Shows a PDF file's title, author, subject and keywords in a form of line edits, with Ok and
 * Cancel. Each label uses a language text looked up by key, with the English text as fallback.
 * RunPdfInfoDialog builds the dialog on the caller's texts and runs it modally. It copies the
 * edited texts back only when the dialog is accepted, so Cancel, Esc or closing the window leaves
 * the caller's texts as they were.
 */
#include "app/shell/dialogs/pdf_info_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/services/language_texts.h"
#include "app/shell/ui_text.h"

namespace tracemill {
namespace {

using ui::text;

} // namespace

CPdfInfoDialog::CPdfInfoDialog(const PdfDocumentTexts& texts, QWidget* parent) : QDialog(parent) {
    setWindowTitle(text("PDFInfoDlgCaption", "PDF File Information"));
    auto* form = new QFormLayout(this);
    // Each row makes an edit filled with the value and a label whose "&" mnemonic moves the focus
    // to that edit through setBuddy. Both are parented to the dialog, which owns them.
    const auto row = [&](const char* key, const char* english, const std::string& value) {
        auto* edit = new QLineEdit(QString::fromStdString(value), this);
        auto* label = new QLabel(text(key, english), this);
        label->setBuddy(edit);
        form->addRow(label, edit);
        return edit;
    };
    title_ = row("PDFInfoDlgTitle", "&Title", texts.title);
    author_ = row("PDFInfoDlgAuthor", "&Author", texts.author);
    subject_ = row("PDFInfoDlgSubject", "&Subject", texts.subject);
    keywords_ = row("PDFInfoDlgKeyWords", "&Key Words", texts.keywords);
    auto* buttons = new QDialogButtonBox(this);
    // Ok is the default button, so Enter in any of the four edits accepts the dialog.
    buttons->addButton(text("OkCaption", "Ok"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(text("CancelCaption", "Cancel"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

PdfDocumentTexts CPdfInfoDialog::Texts() const {
    // The braces fill PdfDocumentTexts by position, so their order must stay title, author,
    // subject, keywords, the same fields the constructor reads.
    return {title_->text().toStdString(), author_->text().toStdString(), subject_->text().toStdString(),
            keywords_->text().toStdString()};
}

bool RunPdfInfoDialog(PdfDocumentTexts& texts, QWidget* parent) {
    CPdfInfoDialog dialog(texts, parent);
    // Any result but Accepted returns false before `texts` is touched.
    if (dialog.exec() != QDialog::Accepted) return false;
    texts = dialog.Texts();
    return true;
}

} // namespace tracemill
