// The one-line text input that several dialogs share: a caption, a prompt and the text.
#pragma once

#include <QDialog>
#include <string>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace tracemill {

inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 2;

class InputTextDialog : public QDialog {
public:
    InputTextDialog(const std::string& caption, const std::string& prompt, const std::string& text,
                    QWidget* parent = nullptr);

    // The text in the edit.
    std::string Text() const;

    QLabel& Prompt() const { return *prompt_; }
    QLineEdit& Edit() const { return *edit_; }
    QDialogButtonBox& Buttons() const { return *buttons_; }

private:
    QLabel* prompt_;
    QLineEdit* edit_;
    QDialogButtonBox* buttons_;
};

// Asks for a text: kDialogOk with the edited text in `text` (empty when the user emptied the
// edit), or kDialogCancel with `text` as it was.
int RunInputDialog(const std::string& caption, const std::string& prompt, std::string& text,
                   QWidget* parent = nullptr);

} // namespace tracemill
