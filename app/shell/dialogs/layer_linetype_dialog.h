// The layer and linetype sheet: on the Layer tab each layer's name, on/off state, colour and
// linetype, in the list or for the selected rows at once; on the Linetype tab the drawing's
// linetypes, linetypes loaded from a file, the global linetype scale and whether paper space
// scales linetypes. Ok writes the tabs that were shown into the drawing; Cancel leaves it as it
// was, except for linetypes loaded, which are in the drawing at once.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "app/render/drawing_object.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tracemill {

class ColorCell;
class ColorEdit;

// Chooses a colour index, given the current one; the same index when nothing was chosen.
using ColorChooser = std::function<int(int current, QWidget* parent)>;

class CLayerPage : public QWidget {
public:
    // Columns of the layer list.
    enum Column { kName, kOn, kColor, kLinetype };

    CLayerPage(CDrawingObject& drawing, QWidget* parent = nullptr);

    // Fills the page from the drawing (once, when it is first shown).
    void Initialise();
    bool IsInitialised() const { return initialised_; }
    // The rows as the list holds them, in the drawing's layer order.
    std::vector<LayerListRow> Rows() const;
    // Writes the rows into the layers.
    void Apply();
    // The linetype choice again from the drawing (after linetypes were loaded).
    void RefillLinetypes();
    // The tab was chosen: no row stays selected.
    void OnSetActive();
    // The name edit's text becomes the selected row's name unless another row has it (then
    // "There has duplicate layer name!") or it is empty.
    void ApplyNameEdit();
    // A click on a cell of the list, as the list reports it.
    void OnCellClicked(int row, int column);

    void SetColorChooser(ColorChooser chooser) { chooseColor_ = std::move(chooser); }

    QTreeWidget* List() const { return list_; }
    QLineEdit* NameEdit() const { return nameEdit_; }
    QLabel* NameLabel() const { return nameLabel_; }
    QComboBox* LinetypeCombo() const { return linetypeCombo_; }
    QPushButton* ColorButton() const { return colorButton_; }
    ColorCell* Swatch() const { return swatch_; }
    QLabel* ColorName() const { return colorName_; }
    QCheckBox* OnBox() const { return onBox_; }
    QPushButton* SelectAllButton() const { return selectAll_; }
    QPushButton* InverseButton() const { return inverse_; }

private:
    void AddRow(const LayerListRow& row);
    void SetRowOn(QTreeWidgetItem* item, bool on);
    void SetRowColor(QTreeWidgetItem* item, int colorIndex);
    void ShowSwatch(int colorIndex);
    void OnSelectionChanged();
    void LoadRow(QTreeWidgetItem* item);
    void UpdateEnabled();
    void ChooseColor(QTreeWidgetItem* clicked);
    void OnNameEdited(QTreeWidgetItem* item);
    std::vector<QTreeWidgetItem*> SelectedRows() const;
    std::vector<std::string> Names() const;

    CDrawingObject& drawing_;
    bool initialised_ = false;
    int swatchColor_ = 7;
    ColorChooser chooseColor_;
    QTreeWidget* list_;
    QLabel* nameLabel_;
    QLineEdit* nameEdit_;
    QLabel* linetypeLabel_;
    QComboBox* linetypeCombo_;
    QPushButton* colorButton_;
    ColorCell* swatch_;
    QLabel* colorName_;
    QCheckBox* onBox_;
    QPushButton* selectAll_;
    QPushButton* inverse_;
};

class CLineTypePage : public QWidget {
public:
    CLineTypePage(CDrawingObject& drawing, QWidget* parent = nullptr);

    void Initialise();
    bool IsInitialised() const { return initialised_; }
    // Reads the scale: false, after "Parameter error!" with the focus in the scale edit, when
    // it is no number.
    bool Validate();
    // $LTSCALE and $PSLTSCALE from the page (after Validate).
    void Apply();
    // Runs the linetype load dialog; after Ok the list shows the drawing's linetypes again
    // and `onLoaded` runs.
    void OnLoad();
    std::function<void()> onLoaded;

    QTreeWidget* List() const { return list_; }
    ColorEdit* ScaleEdit() const { return scaleEdit_; }
    QLabel* ScaleLabel() const { return scaleLabel_; }
    QCheckBox* PaperSpaceBox() const { return paperSpace_; }
    QPushButton* LoadButton() const { return load_; }

private:
    void FillList();
    void UpdateScaleEnabled();

    CDrawingObject& drawing_;
    bool initialised_ = false;
    double scale_ = 1.0;
    QTreeWidget* list_;
    ColorEdit* scaleEdit_;
    QLabel* scaleLabel_;
    QCheckBox* paperSpace_;
    QPushButton* load_;
};

class CLayerLinetypeDlg : public QDialog {
public:
    static constexpr int kLayerPage = 0;
    static constexpr int kLinetypePage = 1;

    CLayerLinetypeDlg(CDrawingObject& drawing, int firstPage, QWidget* parent = nullptr);

    CLayerPage* LayerPage() const { return layerPage_; }
    CLineTypePage* LinetypePage() const { return linetypePage_; }
    QTabWidget* Tabs() const { return tabs_; }

    // Applies the pages that were shown, in page order; stays open on an unreadable scale.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnPageShown(int index);

    QTabWidget* tabs_;
    CLayerPage* layerPage_;
    CLineTypePage* linetypePage_;
};

} // namespace tracemill
