// The linetype load dialog: lists the simple linetypes of a linetype file (at first the
// "acad.lin" the support folders hold) and copies those selected into the drawing on Ok: a
// new one is added with a new handle, one the drawing has (same name in any letter case) is
// reloaded after a Yes / Yes to All / No / No to All / Cancel question.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/linetype_file.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace tracemill {

class CDrawingObject;

// What becomes of the linetypes the drawing has already, as the answers so far left it.
enum class ReloadState { Ask, ReloadAll, ReloadNone, Cancelled };

// Copies the entry into the drawing (a new record, or the existing one reloaded as `state` and
// the answer of `ask` say); the state for the next entry. `ask` gets the linetype's name and
// answers with a CYesToAllDialog answer (kAnswerYes ...).
ReloadState CopyLinetypeIntoDrawing(CDrawingObject& drawing, const LinetypeFileEntry& entry, ReloadState state,
                                    const std::function<int(const std::string& name)>& ask);

class LinetypeLoadDialog : public QDialog {
public:
    LinetypeLoadDialog(CDrawingObject& drawing, QWidget* parent = nullptr);

    // Replaces the rows by the linetypes of the file. A file that is missing, cannot be read or
    // is no text file changes nothing but the message that says so; false then.
    bool LinFileReader(const std::string& path);

    // Answers the reload question in place of the dialog (tests).
    void SetReloadQuestion(std::function<int(const std::string& name)> ask) { ask_ = std::move(ask); }

    const std::vector<LinetypeFileEntry>& Entries() const { return entries_; }
    QTreeWidget* List() const { return list_; }
    QLineEdit* FileEdit() const { return fileEdit_; }
    QPushButton* FileButton() const { return fileButton_; }
    QPushButton* SelectAllButton() const { return selectAll_; }
    QPushButton* OkButton() const { return ok_; }

    // Copies the selected rows in list order, until the question is cancelled.
    void accept() override;

protected:
    // Enter in the file field reads the file it names (rather than pressing Ok).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnChooseFile();
    int AskReload(const std::string& name);

    CDrawingObject& drawing_;
    std::vector<LinetypeFileEntry> entries_;  // row k shows entry k
    std::function<int(const std::string&)> ask_;
    QLineEdit* fileEdit_;
    QPushButton* fileButton_;
    QTreeWidget* list_;
    QPushButton* selectAll_;
    QPushButton* ok_;
};

} // namespace tracemill
