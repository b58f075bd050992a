// The question with five answers for operations over many items (reloading linetypes,
// importing pen sets, copying files): Yes, Yes to All, No (the default: Enter), No to All and
// Cancel (also Esc and the close box). Callers keep the "to all" answer for the rest of their
// run themselves.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

namespace tracemill {

// The answers DoModal returns.
inline constexpr int kAnswerYes = 1082;
inline constexpr int kAnswerYesToAll = 1083;
inline constexpr int kAnswerNo = 1084;
inline constexpr int kAnswerNoToAll = 1085;
inline constexpr int kAnswerCancel = 2;

class CYesToAllDialog : public QDialog {
public:
    explicit CYesToAllDialog(QWidget* parent = nullptr);

    void SetCaption(const std::string& caption);
    void SetQuestion(const std::string& question);
    // Runs the dialog; the answer.
    int DoModal();

    // Esc and the close box answer Cancel.
    void reject() override;

    // The button of an answer (kAnswerCancel for Cancel); null for other values.
    QPushButton* Button(int answer) const;
    QLabel& Question() const { return *question_; }

private:
    QLabel* question_;
    QPushButton* buttons_[5];
};

} // namespace tracemill
