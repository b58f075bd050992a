/*
 * Builds the two password dialogs from shared helpers: plain-text labels, masked line edits, and
 * an OK/Cancel box that also sets the window title. The zip dialog asks for the password twice and
 * checks on OK that both entries match, unless "Show password" is ticked; ticking it hides the
 * second entry and unmasks the first. DrawingPasswordCallback runs the drawing dialog modally,
 * lets its input past the busy guard while it is open, and copies the typed text into the
 * library's buffer. The copy is cut at a UTF-8 character boundary.
 */
#include "app/shell/dialogs/password_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstring>

#include "app/convert/conversion_library.h"
#include "app/services/language_texts.h"
#include "app/shell/busy_guard.h"
#include "app/shell/dialogs/dialog_texts.h"
#include "app/shell/ui_services.h"

namespace tracemill {
namespace {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Plain text format shows a path or drawing name exactly as given, even when it looks like
    // rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit* passwordEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// Besides the buttons, this sets the window title, so both dialogs get the same title. accepted
// goes through the virtual accept(), so ZipPasswordDialog's override runs.
QDialogButtonBox* okCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    SetOkCancelTexts(*buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog] { dialog->accept(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, [dialog] { dialog->reject(); });
    dialog->setWindowTitle(DialogText("PWDlgTitle", "PassWord"));
    return buttons;
}

// The length of the longest start of `text` of at most `limit` bytes that ends at the end of
// a UTF-8 character.
size_t utf8Prefix(const std::string& text, size_t limit) {
    // Text that already fits is not cut.
    if (text.size() <= limit) return text.size();
    size_t length = limit;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    return length;
}

} // namespace

ZipPasswordDialog::ZipPasswordDialog(const std::string& prompt, const std::string& zipPath, QWidget* parent)
    : QDialog(parent), prompt_(plainLabel(QString::fromStdString(prompt), this)),
      file_(plainLabel(QString::fromStdString(zipPath), this)), password_(passwordEdit(this)),
      secondLabel_(plainLabel(DialogText("PassWordDlgReInput", "Reinput password"), this)),
      second_(passwordEdit(this)),
      showPassword_(new QCheckBox(DialogText("PassWordDlgShowPassword", "Show password"), this)),
      buttons_(okCancel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(file_);
    layout->addWidget(password_);
    layout->addWidget(secondLabel_);
    layout->addWidget(second_);
    layout->addWidget(showPassword_);
    layout->addWidget(buttons_);
    setMinimumWidth(360);
    connect(showPassword_, &QCheckBox::toggled, this, [this](bool shown) { ShowPassword(shown); });
    // The dialog opens with the cursor in the first entry.
    password_->setFocus();
}

void ZipPasswordDialog::ShowPassword(bool shown) {
    secondLabel_->setVisible(!shown);
    second_->setVisible(!shown);
    password_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    // The field is repainted at once, so the change of echo mode shows without waiting for the
    // next paint.
    password_->repaint();
}

std::string ZipPasswordDialog::Password() const { return password_->text().toStdString(); }

void ZipPasswordDialog::accept() {
    // The second entry counts only while it is visible, that is, while the password is masked.
    if (!showPassword_->isChecked() && password_->text() != second_->text()) {
        CUiServices::Get().ShowMessage(
            LookupText("InputPasswordError", "The two password inputed are not same, please reinput!"), this);
        return;
    }
    QDialog::accept();
}

bool RunZipPasswordDialog(const std::string& prompt, const std::string& zipPath, std::string& password,
                          QWidget* parent) {
    ZipPasswordDialog dialog(prompt, zipPath, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    password = dialog.Password();
    // OK with an empty field returns false, even though `password` has been set to the empty
    // string.
    return !password.empty();
}

DrawingPasswordDialog::DrawingPasswordDialog(const std::string& drawingName, QWidget* parent)
    : QDialog(parent), prompt_(plainLabel(DialogText("PWDlgLabel", "Enter PassWord for the drawing:"), this)),
      file_(plainLabel(QString::fromStdString(drawingName), this)), password_(passwordEdit(this)),
      buttons_(okCancel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(file_);
    layout->addWidget(password_);
    layout->addWidget(buttons_);
    setMinimumWidth(360);
    password_->setFocus();
}

std::string DrawingPasswordDialog::Password() const { return password_->text().toStdString(); }

uint8_t DrawingPasswordCallback(const char* drawingName, int, char* password) {
    // A null buffer gets 0 without the user being asked.
    if (!password) return 0;
    // Every return of 0 below leaves the buffer holding "".
    password[0] = '\0';
    DrawingPasswordDialog dialog(drawingName ? drawingName : "", QApplication::activeWindow());
    // The library asks while a drawing opens, when the busy guard drops the user's input to
    // every window but the progress window: the dialog's input passes while it asks.
    QWidget* const inputWindow = CBusyGuard::InputWindow();
    CBusyGuard::SetInputWindow(&dialog);
    const int answer = dialog.exec();
    // The previous input window is put back before any result is looked at, so the busy guard's
    // state is restored whether the user pressed OK or Cancel.
    CBusyGuard::SetInputWindow(inputWindow);
    if (answer != QDialog::Accepted) return 0;
    const std::string typed = dialog.Password();
    if (typed.empty()) return 0;
    // One byte is kept for the NUL, so at most kDwgPasswordBufferSize - 1 bytes of the password
    // are copied.
    const size_t length = utf8Prefix(typed, kDwgPasswordBufferSize - 1);
    std::memcpy(password, typed.data(), length);
    password[length] = '\0';
    return 1;
}

} // namespace tracemill
