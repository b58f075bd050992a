// The PDF information dialog: the title, author, subject and keywords a PDF file is written
// with.
#pragma once

#include <QDialog>

#include "app/batch/pdf_document_info.h"

class QLineEdit;

namespace tracemill {

class CPdfInfoDialog : public QDialog {
public:
    explicit CPdfInfoDialog(const PdfDocumentTexts& texts, QWidget* parent = nullptr);

    // The four texts as they stand in the edits.
    PdfDocumentTexts Texts() const;
    QLineEdit& TitleEdit() const { return *title_; }
    QLineEdit& AuthorEdit() const { return *author_; }
    QLineEdit& SubjectEdit() const { return *subject_; }
    QLineEdit& KeywordsEdit() const { return *keywords_; }

private:
    QLineEdit* title_;
    QLineEdit* author_;
    QLineEdit* subject_;
    QLineEdit* keywords_;
};

// Runs the dialog on `texts`; they take the dialog's texts only on OK.
bool RunPdfInfoDialog(PdfDocumentTexts& texts, QWidget* parent);

} // namespace tracemill
