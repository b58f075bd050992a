// The controls the dialogs share: the number edits' filters as the user types and pastes, the
// bitmap button's picture, the label's colours, alignment and clicks, the picture box.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

#include "app/image/dib_device_context.h"
#include "app/shell/number_text.h"
#include "app/shell/widgets/color_edit.h"
#include "app/shell/widgets/dib_preview.h"
#include "app/shell/widgets/link_static.h"
#include "app/shell/widgets/owner_draw_button.h"
#include "dialog_test_support.h"

namespace tracemill::test {
namespace {

// The user's decimal separator is "," for as long as it lives.
class CommaSeparator {
public:
    CommaSeparator() : previous_(GetDecimalSeparator()) { SetDecimalSeparator(','); }
    ~CommaSeparator() { SetDecimalSeparator(previous_); }

private:
    char previous_;
};

enum class Filter { None, Signed, Unsigned };

void install(ColorEdit& edit, Filter filter) {
    if (filter == Filter::Signed) edit.SetKeyFilter(nullptr, SignedNumberFilter);
    if (filter == Filter::Unsigned) edit.SetKeyFilter(nullptr, UnsignedNumberFilter);
}

struct FilterCase {
    const char* name;
    Filter filter;
    // Each case runs twice from the same `before` text, once typed and once pasted into a fresh
    // edit; `name` becomes the generated test's name, so it must be unique and usable as an
    // identifier.
    const char* before;  // the text before (the cursor at its end)
    const char* input;   // typed ("\b" is backspace) or pasted
    const char* typed;   // the text after typing the input (null: not typed)
    const char* pasted;  // the text after pasting the input
};

// Worked case, BackspaceAfterRefusedKeys: typing "-,x" after "-1,5" inserts nothing (the text
// already holds a minus and a separator, and letters are refused), so the two backspaces remove
// "5" and ",", leaving "-1"; pasted, the backspace characters are refused too, so the text stays
// "-1,5".
const FilterCase kFilterCases[] = {
    {"SignedDigitsAndSeparator", Filter::Signed, "", "-12,5", "-12,5", "-12,5"},
    {"SecondMinusRefused", Filter::Signed, "", "--5", "-5", "-5"},
    {"MinusOfTheTextRefused", Filter::Signed, "-1", "-2", "-12", "-12"},
    {"LetterInsertsNothing", Filter::Signed, "", "1a2", "12", "12"},
    {"SecondSeparatorRefused", Filter::Signed, "", "1,2,3", "1,23", "1,23"},
    {"PointIsNoSeparatorHere", Filter::Signed, "", "1.5", "15", "15"},
    {"BlankAndPlusRefused", Filter::Signed, "", "+1 000", "1000", "1000"},
    {"BackspaceAfterRefusedKeys", Filter::Signed, "-1,5", "-,x\b\b", "-1", "-1,5"},
    {"SeparatorTypedAgainAfterBackspace", Filter::Signed, "", "1,\b,5", "1,5", "1,5"},
    {"BackspaceOfAnEmptyText", Filter::Signed, "", "\b7", "7", "7"},
    {"UnsignedRefusesMinus", Filter::Unsigned, "", "-1,5", "1,5", "1,5"},
    {"UnsignedSecondSeparatorRefused", Filter::Unsigned, "2,", "5,5", "2,55", "2,55"},
    {"UnsignedLettersRefused", Filter::Unsigned, "", "x1y", "1", "1"},
    {"UnsignedBackspace", Filter::Unsigned, "12", "\b\b3", "3", "123"},
    {"LineBreakOfAPasteLeftOut", Filter::Unsigned, "", "4\n2", nullptr, "42"},
    {"WithoutFilterEverything", Filter::None, "", "a-b,c", "a-b,c", "a-b,c"},
};

class NumberFilters : public testing::TestWithParam<FilterCase> {};

TEST_P(NumberFilters, TypedAndPasted) {
    // The comma must be in force before any key is filtered: the cases use ',' as the separator
    // and expect '.' to be refused.
    const CommaSeparator comma;
    const FilterCase& c = GetParam();
    // A null `typed` skips the typing half; only the paste is checked for that input.
    if (c.typed) {
        ColorEdit edit;
        install(edit, c.filter);
        edit.setText(c.before);
        QTest::keyClicks(&edit, c.input);
        EXPECT_EQ(edit.text().toStdString(), c.typed) << "typed";
    }
    {
        ColorEdit edit;
        install(edit, c.filter);
        edit.setText(c.before);
        QApplication::clipboard()->setText(c.input);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit.text().toStdString(), c.pasted) << "pasted";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberFilters, testing::ValuesIn(kFilterCases),
                         [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// Pasting "-2,5" over the selected "-1,5" keeps its minus and separator only because the selected
// text is removed before the filter checks what is already there.
TEST(NumberFilterPaste, ReplacesTheSelectionAndGoesThroughTheFilterFromTheContextMenuToo) {
    const CommaSeparator comma;
    ColorEdit edit;
    edit.SetKeyFilter(nullptr, SignedNumberFilter);
    edit.setText("-1,5");
    edit.selectAll();
    QApplication::clipboard()->setText("-2,5");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text().toStdString(), "-2,5") << "the selection goes before the filter looks";

    // The context menu's Paste.
    edit.setText("7");
    edit.setCursorPosition(1);
    // Worked case: after "7" the letters are refused, the first comma is kept as the only
    // separator, the second is refused, "9" is kept, and the minus is kept because the text holds
    // none, even though it lands at the end, giving "7,9-".
    QApplication::clipboard()->setText("a,b,9-");
    bool pasted = false;
    // The handler runs when the menu pops up: it finds the action whose text starts with "&Paste",
    // hides the menu and triggers that action; `pasted` shows the handler ran at all.
    WhenPopupShows([&](QWidget& popup) {
        auto* menu = dynamic_cast<QMenu*>(&popup);
        ASSERT_NE(menu, nullptr);
        QAction* paste = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().startsWith("&Paste")) paste = action;
        ASSERT_NE(paste, nullptr);
        menu->hide();
        paste->trigger();
        pasted = true;
    });
    // Shown before the request, so the context menu event reaches a visible widget and the global
    // position computed from the edit is meaningful.
    edit.show();
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&edit, &request);
    EXPECT_TRUE(pasted);
    EXPECT_EQ(edit.text().toStdString(), "7,9-");
}

// The filter gets the character and the repeat count by pointer; `context` is the address of
// `repeats`.
TEST(NumberFilterKeys, FilterMayChangeTheCharacterAndSeesTheRepeatCount) {
    ColorEdit edit;
    int repeats = 0;
    edit.SetKeyFilter(&repeats, [](void* context, ColorEdit&, unsigned int* character, int* repeat, unsigned int*) {
        *static_cast<int*>(context) += *repeat;
        if (*character >= 'a' && *character <= 'z') *character -= 'a' - 'A';
    });
    QTest::keyClicks(&edit, "ab1");
    EXPECT_EQ(edit.text().toStdString(), "AB1");
    EXPECT_EQ(repeats, 3);
    // Keys that type nothing keep their work.
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text().toStdString(), "B1");
}

// The image of the widget as it paints now.
QImage picture(QWidget& widget) {
    widget.ensurePolished();
    // RGB32 gives every pixel an alpha of FF, so comparisons with the opaque constants below can
    // match.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The bounding box of the pixels of `color`.
QRect boxOf(const QImage& image, QRgb color) {
    // A null QRect united with a 1x1 rect gives that rect, so the box grows from the first match
    // and stays empty when no pixel has the colour.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color) box |= QRect(x, y, 1, 1);
    return box;
}

// Opaque pure colours: the top byte is the alpha of FF that every RGB32 pixel carries.
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlue = 0xFF0000FF;

TEST(OwnerDrawButton, PlacesItsImageLeftOfTheTextTheTwoCentredTogether) {
    OwnerDrawButton button("Wide text");
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(kBlue);
    button.SetImage(image);
    QPalette colors = button.palette();
    colors.setColor(QPalette::ButtonText, kRed);
    button.setPalette(colors);
    QFont font = button.font();
    // Without antialiasing the glyphs are drawn in exactly the ButtonText red; blended edge pixels
    // would not match it.
    font.setStyleStrategy(QFont::NoAntialias);
    button.setFont(font);
    button.resize(200, 40);
    const QImage shown = picture(button);
    const QRect imageBox = boxOf(shown, kBlue);
    const QRect textBox = boxOf(shown, kRed);
    ASSERT_EQ(imageBox.size(), QSize(12, 12));
    ASSERT_FALSE(textBox.isEmpty());
    // The image is centred vertically: (40 - 12) / 2 = 14.
    EXPECT_EQ(imageBox.top(), (40 - 12) / 2);
    EXPECT_GE(textBox.left(), imageBox.right() + 1 + OwnerDrawButton::kImageTextGap);
    // The two extra pixels allow for the first glyph's left side bearing.
    EXPECT_LE(textBox.left(), imageBox.right() + 1 + OwnerDrawButton::kImageTextGap + 2);
    // The group is centred: the margins left of the image and right of the text differ by
    // the text's side bearings at most.
    EXPECT_NEAR(imageBox.left(), 200 - 1 - textBox.right(), 4);
}

TEST(OwnerDrawButton, LeavesOutTheTransparentColourOfItsImage) {
    OwnerDrawButton button;
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(kBlue);
    // Row 5 is painted black, the colour passed to SetTransparent below.
    for (int x = 0; x < 10; ++x) image.setPixel(x, 5, 0xFF000000);
    button.SetImage(image);
    button.resize(60, 30);
    // The same button is tried both ways; the image box is still 10 wide, because every row except
    // row 5 is blue.
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        button.SetTransparent(transparent, Qt::black);
        const QImage shown = picture(button);
        const QRect imageBox = boxOf(shown, kBlue);
        ASSERT_EQ(imageBox.width(), 10);
        // Three pixels in and five down lies on the black row, inside the image.
        const QRgb row = shown.pixel(imageBox.left() + 3, imageBox.top() + 5);
        if (transparent) {
            EXPECT_NE(row, 0xFF000000u) << "the button's face shows through";
        } else {
            EXPECT_EQ(row, 0xFF000000u);
        }
    }
}

TEST(OwnerDrawButton, DisabledTextIsEmbossed) {
    OwnerDrawButton button("Hg");
    QPalette colors = button.palette();
    // Light and Dark are set in every group, so whichever group the disabled button paints from,
    // the emboss colours are these.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Light, kGreen);
        colors.setColor(group, QPalette::Dark, kRed);
    }
    button.setPalette(colors);
    QFont font = button.font();
    font.setStyleStrategy(QFont::NoAntialias);
    font.setPixelSize(20);
    button.setFont(font);
    button.resize(80, 40);
    button.setEnabled(false);
    // The crop keeps the frame's own light and dark edges out of the count.
    const QImage shown = picture(button).copy(8, 8, 64, 24);  // the text, inside the frame
    int highlight = 0;
    int shadow = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) == kRed) ++shadow;
            if (shown.pixel(x, y) != kGreen) continue;
            ++highlight;
            // Each highlight pixel is the shadow's glyph one pixel right and down.
            ASSERT_GT(x, 0);
            ASSERT_GT(y, 0);
            EXPECT_EQ(shown.pixel(x - 1, y - 1), kRed) << "at " << x << "," << y;
        }
    }
    EXPECT_GT(shadow, 20);
    EXPECT_GT(highlight, 5) << "the highlight shows beside the shadow";
    button.setEnabled(true);
    // Once enabled, no green highlight is painted in the text area.
    EXPECT_TRUE(boxOf(picture(button).copy(8, 8, 64, 24), kGreen).isEmpty()) << "enabled text is plain";
}

// A window of that size whose background is green.
void paintGreen(QWidget& window, int width, int height) {
    // Without autofill the Window colour of the palette would not be painted behind the children.
    window.setAutoFillBackground(true);
    QPalette colors = window.palette();
    colors.setColor(QPalette::Window, kGreen);
    window.setPalette(colors);
    window.resize(width, height);
}

TEST(LinkStatic, AlignsItsTextByTheFormatFlags) {
    struct Case {
        unsigned int format;
        const char* where;  // "left", "centre", "right"
    };
    for (const Case& c : {Case{kTextLeft | kTextVCenter, "left"}, Case{kTextCenter | kTextVCenter, "centre"},
                          Case{kTextRight | kTextVCenter, "right"}}) {
        SCOPED_TRACE(c.where);
        LinkStatic label("HIH");
        label.SetBkColor(Qt::white);
        label.SetTextColor(kBlue);
        label.SetFontHeight(16);
        label.SetTextFormat(c.format);
        label.resize(200, 30);
        const QRect ink = boxOf(picture(label), kBlue);
        ASSERT_FALSE(ink.isEmpty());
        const int left = ink.left();
        // The last column is 199, so this is the empty margin right of the ink; with a height of
        // 30, the centre row is 15.
        const int right = 199 - ink.right();
        const std::string where = c.where;
        if (where == "left") {
            EXPECT_LT(left, 4);
        } else if (where == "right") {
            EXPECT_LT(right, 4);
        } else {
            EXPECT_NEAR(left, right, 4);
        }
        EXPECT_NEAR(ink.center().y(), 15, 3) << "centred vertically";
    }
}

TEST(LinkStatic, PaintsItsBackgroundUnlessTransparentAndTellsLeftClicks) {
    QWidget parent;
    paintGreen(parent, 100, 40);
    // Owned by `parent` through Qt's parenting and deleted with it.
    auto* label = new LinkStatic("", &parent);
    label->setGeometry(0, 0, 100, 40);
    EXPECT_EQ(label->SetBkColor(kRed), label->palette().color(QPalette::Base));
    EXPECT_EQ(picture(parent).pixel(50, 20), kRed);
    // Each setter returns the value it replaces: the label was not transparent, the face was "MS
    // Sans Serif", the height 10, and bold off.
    EXPECT_FALSE(label->SetTransparent(true));
    // Transparent, the label lets the parent's green show at the same point.
    EXPECT_EQ(picture(parent).pixel(50, 20), kGreen);
    EXPECT_EQ(label->SetFontFace("Serif").toStdString(), "MS Sans Serif");
    EXPECT_EQ(label->SetFontHeight(40), 10);
    EXPECT_FALSE(label->SetBold(true));
    EXPECT_EQ(label->LabelFont().pixelSize(), 40);
    EXPECT_EQ(label->LabelFont().weight(), QFont::Bold);

    int clicks = 0;
    label->SetClickHandler([&] { ++clicks; });
    // Only a left click calls the handler.
    QTest::mouseClick(label, Qt::RightButton);
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST(BlankStatic, LeavesWhatLiesUnderItVisible) {
    QWidget parent;
    paintGreen(parent, 50, 50);
    auto* blank = new BlankStatic(&parent);
    blank->setGeometry(10, 10, 30, 30);
    // Point (25, 25) lies inside the blank's 10..40 square, yet the parent's green shows there.
    EXPECT_EQ(picture(parent).pixel(25, 25), kGreen);
}

TEST(DibPreview, ShowsItsImageStretchedOverItsWholeArea) {
    DibPreview preview;
    preview.resize(40, 20);
    // A zero width fails, and with no image BeginImageDraw returns null.
    EXPECT_FALSE(preview.CreateImage(0, 5, 24));
    EXPECT_EQ(preview.BeginImageDraw(), nullptr) << "no image, nothing to draw into";
    ASSERT_TRUE(preview.CreateImage(4, 2, 24));
    DibDeviceContext* dc = preview.BeginImageDraw();
    ASSERT_NE(dc, nullptr);
    // Worked case: the 4 x 2 image is stretched by 10 both ways to 40 x 20, so its two red columns
    // cover x 0..19 and its two blue columns cover x 20..39.
    dc->fillRect({0, 0, 2, 2}, gdi::rgb(255, 0, 0));
    dc->fillRect({2, 0, 4, 2}, gdi::rgb(0, 0, 255));
    // Ends the drawing begun above; the grab that follows shows the new pixels.
    preview.EndImageDrawAndRedraw();
    const QImage shown = picture(preview);
    EXPECT_EQ(boxOf(shown, kRed), QRect(0, 0, 20, 20));
    EXPECT_EQ(boxOf(shown, kBlue), QRect(20, 0, 20, 20));
}

} // namespace
} // namespace tracemill::test
