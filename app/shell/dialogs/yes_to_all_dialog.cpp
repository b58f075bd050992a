/*
 * Shows a question above a row of five buttons, each of which ends the modal loop through done()
 * with its own answer code, which exec and therefore DoModal return. No is the default button and
 * takes the focus at the start.
 */
#include "app/shell/dialogs/yes_to_all_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/dialogs/dialog_texts.h"

namespace tracemill {
namespace {

// These are in the buttons' order; index i ties buttons_[i] to its answer, both in the constructor
// and in Button.
constexpr int kAnswers[5] = {kAnswerYes, kAnswerYesToAll, kAnswerNo, kAnswerNoToAll, kAnswerCancel};

} // namespace

CYesToAllDialog::CYesToAllDialog(QWidget* parent)
    : QDialog(parent), question_(new QLabel(this)),
      buttons_{new QPushButton(DialogText("ReloadLtypeYes", "&Yes"), this),
               new QPushButton(DialogText("ReloadLtypeYestoAll", "Y&es to All"), this),
               new QPushButton(DialogText("ReloadLtypeNo", "&No"), this),
               new QPushButton(DialogText("ReloadLtypeNotoAll", "N&o to All"), this),
               new QPushButton(DialogText("CancelCaption", "Cancel"), this)} {
    // Plain text, so markup characters in a question are shown as typed.
    question_->setTextFormat(Qt::PlainText);
    question_->setWordWrap(false);
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        QPushButton* button = buttons_[i];
        // Enter answers No whichever button has the focus; Space presses the focused one.
        button->setAutoDefault(false);
        row->addWidget(button);
        const int answer = kAnswers[i];
        connect(button, &QPushButton::clicked, this, [this, answer] { done(answer); });
    }
    Button(kAnswerNo)->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question_);
    layout->addLayout(row);
    Button(kAnswerNo)->setFocus();
}

void CYesToAllDialog::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void CYesToAllDialog::SetQuestion(const std::string& question) { question_->setText(QString::fromStdString(question)); }

int CYesToAllDialog::DoModal() { return exec(); }

// Cancel goes through done, so exec returns kAnswerCancel rather than QDialog::Rejected.
void CYesToAllDialog::reject() { done(kAnswerCancel); }

QPushButton* CYesToAllDialog::Button(int answer) const {
    for (int i = 0; i < 5; ++i)
        if (kAnswers[i] == answer) return buttons_[i];
    return nullptr;
}

} // namespace tracemill
