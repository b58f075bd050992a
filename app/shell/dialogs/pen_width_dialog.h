// The "Pen Sets" dialog: the 256 pens of a pen set (a width in inches or millimetres and a
// destination colour per colour index) edited in a copy, the named sets of the settings
// chosen, made, deleted, imported from and exported to ".cps" files. OK puts the copy into
// the pen table and stores it under the chosen set, which becomes the current one.
#pragma once

#include <QDialog>
#include <QIcon>
#include <array>
#include <string>

#include "app/shell/pen_set_file.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace tracemill {

class CAppSettings;
class ColorCell;
class ColorEdit;

class CPenWidthDialog : public QDialog {
public:
    explicit CPenWidthDialog(QWidget* parent = nullptr);

    // With the focus in the width field it only takes the width typed; otherwise it stores
    // the set and the unit and ends the dialog.
    void accept() override;

    // The steps the buttons run.
    void OnNew();
    void OnDelete();
    void OnReset();
    void OnImport();
    void OnExport();
    void OnDestinationColor();
    // Takes the width typed for the selected rows; a text that is no number (or a negative
    // one) sets the field to "0" and says so.
    void CommitWidth();

    const PenSetEntries& Entries() const { return entries_; }
    bool IsModified() const { return modified_; }
    const std::string& CurrentSetName() const { return currentName_; }
    bool IsMillimetres() const;

    QComboBox& SetsCombo() const { return *sets_; }
    QTreeWidget& List() const { return *list_; }
    ColorEdit& WidthEdit() const { return *widthEdit_; }
    QLabel& WidthLabel() const { return *widthLabel_; }
    QRadioButton& InchButton() const { return *inch_; }
    QRadioButton& MillimetreButton() const { return *mm_; }
    ColorCell& ColorSwatch() const { return *colorSwatch_; }
    QLabel& ColorName() const { return *colorName_; }
    QPushButton& DestinationButton() const { return *destButton_; }
    ColorCell& DestinationSwatch() const { return *destSwatch_; }
    QLabel& DestinationName() const { return *destName_; }
    QPushButton& NewButton() const { return *new_; }
    QPushButton& DeleteButton() const { return *delete_; }
    QPushButton& ResetButton() const { return *reset_; }
    QPushButton& ImportButton() const { return *import_; }
    QPushButton& ExportButton() const { return *export_; }
    QDialogButtonBox& Buttons() const { return *buttons_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CAppSettings& Settings() const;
    // The picture of a colour index in the list, made once.
    const QIcon& ColorIcon(int colorIndex);
    void FillList();
    void ShowWidths();
    void OnSelectionChanged();
    void OnSetChosen();
    // Asks to store the changes of the copy under the current set, once.
    void AskToSaveChanges();
    // The sets of the settings in the combo box with `name` selected (added when missing),
    // without running the choice of a set.
    void FillSets(const std::string& name);
    std::string WidthText(double inches) const;
    std::vector<int> SelectedRows() const;

    std::array<QIcon, kPenSetEntryCount> icons_;
    PenSetEntries entries_;
    bool modified_ = false;
    std::string currentName_;

    QComboBox* sets_;
    QPushButton* new_;
    QPushButton* delete_;
    QTreeWidget* list_;
    ColorCell* colorSwatch_;
    QLabel* colorName_;
    QLabel* widthLabel_;
    ColorEdit* widthEdit_;
    QRadioButton* inch_;
    QRadioButton* mm_;
    QPushButton* destButton_;
    ColorCell* destSwatch_;
    QLabel* destName_;
    QPushButton* reset_;
    QPushButton* import_;
    QPushButton* export_;
    QDialogButtonBox* buttons_;
};

} // namespace tracemill
