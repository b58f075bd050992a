// Room for the texts of a window's labels and push buttons. Qt sizes a label to the advance of
// its text, and the ink of a last glyph can reach a pixel beyond it: the widest label of a
// column ("Target file format" of the batch window) was cut by the control beside it. A push
// button of the styles here leaves its text little more than its frame on each side ("Add all
// drawing files of folder" touched its edges). After its texts are set, a window gives each
// label the width of its text's ink with a pixel to spare, and each push button its text's
// width with the style's button margin and frame on both sides.
#pragma once

class QWidget;

namespace tracemill {

void GiveTextsRoom(QWidget& window);

} // namespace tracemill
