// The two password questions: the password of a zip package (typed twice unless shown in
// clear) and the password of a protected drawing, which the conversion library asks for
// through DrawingPasswordCallback. No password is kept anywhere.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace tracemill {

class ZipPasswordDialog : public QDialog {
public:
    ZipPasswordDialog(const std::string& prompt, const std::string& zipPath, QWidget* parent = nullptr);

    std::string Password() const;
    // Refuses two entries that differ (exactly, case counts) unless the password is shown:
    // the message, and the dialog stays.
    void accept() override;

    QLabel& Prompt() const { return *prompt_; }
    QLabel& FileLabel() const { return *file_; }
    QLineEdit& PasswordEdit() const { return *password_; }
    QLabel& SecondLabel() const { return *secondLabel_; }
    QLineEdit& SecondEdit() const { return *second_; }
    QCheckBox& ShowPasswordBox() const { return *showPassword_; }
    QDialogButtonBox& Buttons() const { return *buttons_; }

private:
    void ShowPassword(bool shown);

    QLabel* prompt_;
    QLabel* file_;
    QLineEdit* password_;
    QLabel* secondLabel_;
    QLineEdit* second_;
    QCheckBox* showPassword_;
    QDialogButtonBox* buttons_;
};

// Asks for the password of the zip file: true with `password` set after OK with a password;
// false after OK with none (`password` empty) and after Cancel (`password` as it was).
bool RunZipPasswordDialog(const std::string& prompt, const std::string& zipPath, std::string& password,
                          QWidget* parent = nullptr);

class DrawingPasswordDialog : public QDialog {
public:
    explicit DrawingPasswordDialog(const std::string& drawingName, QWidget* parent = nullptr);

    std::string Password() const;

    QLabel& Prompt() const { return *prompt_; }
    QLabel& FileLabel() const { return *file_; }
    QLineEdit& PasswordEdit() const { return *password_; }
    QDialogButtonBox& Buttons() const { return *buttons_; }

private:
    QLabel* prompt_;
    QLabel* file_;
    QLineEdit* password_;
    QDialogButtonBox* buttons_;
};

// The conversion library's password callback (a DwgPasswordCallback): asks for the drawing's
// password over the active window. OK with a password: the password in `password` (cut at a
// character's end to fit kDwgPasswordBufferSize with its NUL) and 1; otherwise "" and 0.
uint8_t DrawingPasswordCallback(const char* drawingName, int unused, char* password);

} // namespace tracemill
