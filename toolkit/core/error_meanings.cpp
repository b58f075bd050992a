/*
 * Maps each toolkit error number to a short English sentence and builds the messages that entry
 * points and tools give for an error. The meanings sit in one constant table sorted by number, and
 * a compile-time check keeps the numbers rising with none listed twice. dbErrorMeaning finds an
 * entry by binary search and falls back to kUnknownErrorMeaning. dbErrorReason adds the number in
 * brackets. dbErrorText instead adds the subject the system context holds, but only for the error
 * the context last recorded. dbErrorMeanings hands out the whole table for listing.
 */
#include "toolkit/core/error_meanings.h"

#include <algorithm>

#include "toolkit/core/system_context.h"

namespace tracemill {
namespace {

// Where one number has two uses, the text names both.
constexpr ErrorMeaning kMeanings[] = {
    {-1, "the toolkit cannot be initialised (its display buffers cannot be allocated)"},
    {1, "there is no memory for the output of a save (or a new drawing record is still being set up)"},
    {2, "a plot style is not found, or a plot style table cannot be inflated"},
    {3, "the file cannot be opened or created"},
    {4, "the file cannot be recognised as a drawing, or a plot style table file gives a size of 0"},
    {5, "the file is neither a DWG drawing nor a DXF file (no \"SECTION\" in its first 2,000 bytes and no "
        "leading 999 comment)"},
    {8, "the DWG file is of a version this program does not read (it reads DWG \"AC1002\" to \"AC1032\", 2004 and "
        "later through the conversion library, and writes DWG up to \"AC1015\")"},
    {9, "the first 32,768-byte work buffer cannot be allocated"},
    {10, "the second 32,768-byte work buffer cannot be allocated"},
    {11, "a 131,072-byte work buffer or the 2,000-byte head of the file cannot be allocated"},
    {12, "the second 131,072-byte work buffer (or a save's scratch buffer) cannot be allocated, or not enlarged "
         "for a large classes section"},
    {14, "the DXF file cannot be read (it ends inside a group, or a group cannot be read)"},
    {20, "a drawing that an external reference names cannot be found or opened"},
    {22, "the header of the drawing cannot be read"},
    {27, "the output file cannot be written"},
    {28, "there is no memory for the work arrays of a leader (its vertices and fit points)"},
    {29, "there is no memory for the working arrays of a spline"},
    {30, "the DXF file has no EOF group at its end, or a plot style table file is shorter than its packed size"},
    {31, "the DXF HEADER section cannot be read"},
    {32, "the DXF ENTITIES section cannot be read"},
    {33, "the DXF TABLES section cannot be read"},
    {34, "the DXF BLOCKS section cannot be read"},
    {35, "the DXF OBJECTS section cannot be read"},
    {36, "the DXF file holds no section that can be read (its SECTION groups or the sections' names are damaged)"},
    {45, "the linetypes cannot be read"},
    {46, "the layers cannot be read"},
    {47, "the classes cannot be read"},
    {48, "the viewport table cannot be read"},
    {49, "the UCS table cannot be read"},
    {50, "the application table cannot be read"},
    {51, "the views cannot be read"},
    {52, "the text styles cannot be read"},
    {53, "the dimension styles cannot be read"},
    {54, "the block records cannot be read"},
    {55, "the entities of model and paper space cannot be read"},
    {56, "the objects cannot be read"},
    {57, "there is no memory for the work buffers of a save"},
    {58, "the header of the DWG file (its header block or header variables section) cannot be written"},
    {59, "the header's current layer names no layer of the drawing"},
    {60, "the header's current linetype names no linetype of the drawing"},
    {61, "the header's current dimension style names no dimension style of the drawing"},
    {62, "the header's current UCS names no UCS of the drawing"},
    {63, "the header's current paper-space UCS names no UCS of the drawing"},
    {64, "the header's current text style names no text style of the drawing"},
    {66, "an entity or record names a layer the drawing does not have"},
    {67, "an entity or layer names a linetype the drawing does not have"},
    {68, "an entity or record names a text style the drawing does not have"},
    {69, "an entity or record names a dimension style the drawing does not have"},
    {70, "the viewports cannot be set up"},
    {71, "extended data names an application the drawing does not register"},
    {73, "no block record has the block handle looked for"},
    {74, "a block record has no entity list"},
    {75, "an entity names a block the drawing does not have"},
    {76, "the linetype table is empty"},
    {77, "no linetype has the handle looked for"},
    {92, "the block table is empty"},
    {93, "no block has the handle looked for"},
    {128, "the header names a UCS the drawing does not have"},
    {130, "the entities of the blocks cannot be read (or a block record cannot be read back)"},
    {131, "the current entries of the header cannot be resolved"},
    {133, "the default dictionaries cannot be made"},
    {136, "there is no memory for a plot style table"},
    {147, "a DWG record of 2^30 bytes or more cannot be written"},
    {151, "an entity list is missing"},
    {152, "no entity of the list has the handle looked for"},
    {153, "two records of the drawing have the same handle"},
    {155, "the DXF HEADER section has no end"},
    {158, "a dictionary cannot be written"},
    {162, "a read from a stream that does not exist"},
    {163, "a write to a stream that does not exist"},
    {165, "a group code without a stored form, or a value its stored form cannot hold"},
    {168, "no object has the handle looked for"},
    {170, "an object cannot be taken out of the object list"},
    {172, "a record's handle is already in use by another record"},
    {173, "a record's handle cannot be indexed"},
    {181, "there is no memory for the header of a new drawing"},
    {182, "the initialisation data cannot be opened"},
    {183, "the initialisation data is damaged (wrong banner or too short)"},
    {184, "the DWG header block is larger than 2,048 bytes, or too short to hold its checksum"},
    {185, "the DWG header block does not match its checksum"},
    {186, "a section of the DWG file lies beyond its end"},
    {203, "the object map of the DWG file cannot be written"},
    {205, "an object cannot be replaced by an object of another kind"},
    {210, "there is no memory for a stream's page or working copy"},
    {214, "there is no memory for a node of the handle index"},
    {216, "the scratch block cannot be allocated"},
    {218, "there is no memory for the drawing (a record list, the file's bytes or a record's data)"},
    {220, "there is no memory for a linetype record"},
    {221, "there is no memory for a block record"},
    {222, "there is no memory for a record appended to a list"},
    {223, "there is no memory for a record inserted into a list"},
    {226, "no entity has the handle of the entity to replace"},
    {231, "a record's handle is the null handle"},
    {232, "the block an INSERT names does not exist"},
    {233, "there is no memory for the closing copy of the wide first segment of a closed polyline"},
    {234, "there is no memory for the linetype work record of a display pass"},
    {235, "there is no memory for the text-style work record of a display pass"},
    {236, "there is no memory for the viewport matrices of a display pass"},
    {237, "there is no memory for the buffer a POLYLINE outside the space drawn is passed over with"},
    {238, "there is no memory for the matrices of a POINT in its own coordinate system"},
    {239, "there is no memory for the matrices of a SHAPE"},
    {240, "there is no memory for the work record of a polyline being drawn"},
    {241, "there is no memory for the vertices of a polyline being drawn"},
    {242, "there is no memory for the closing segment of a polyline being drawn"},
    {243, "there is no memory for the block reference record of a display pass"},
    {245, "the per-viewport transforms of an extruded entity or an image cannot be made"},
    {246, "the per-viewport transforms of an ellipse cannot be made"},
    {247, "the per-viewport transforms of a multiline's round cap cannot be made"},
    {248, "the per-viewport transforms of the fill of a multiline's round cap cannot be made"},
    {255, "the per-viewport transforms of a circle or arc of proxy graphics cannot be made"},
    {256, "there is no memory for the layer linetype of an MLINE being drawn"},
    {257, "there is no memory for the colours and linetypes of a multiline's elements"},
    {258, "the per-viewport transforms of a text cannot be made"},
    {260, "the per-viewport transforms of an MTEXT cannot be made"},
    {261, "there is no memory for the closing copy of a polyline's zero-width first segment"},
    {262, "there is no memory for a ring slot of a wide polyline"},
    {263, "there is no memory for the work vertex of a polyline's bulge arc"},
    {264, "there is no memory for the vertices or rows of a polygon mesh"},
    {266, "there is no memory for the copy of the first row of a mesh closed in M"},
    {267, "there is no memory for the index of a shape font or unifont"},
    {268, "there is no memory for the index pairs of a shape font file"},
    {270, "there is no memory for the index of a big font"},
    {274, "there is no memory for the fit-point interpolation of a spline"},
    {275, "there is no memory for the display context of a drawing"},
    {277, "a display pass was asked for a drawing without a display context"},
    {282, "a DWG entity record runs past its section or the file"},
    {283, "a DWG jump leads outside the entity sections, or entity records run in a loop"},
    {284, "the system context cannot be allocated"},
    {286, "the file is of version \"AC1013\", which is not enabled"},
    {288, "an entity's extended data cannot be copied"},
    {289, "an entity cannot be added to its list (its handle is the null handle or already in use, or there is "
          "no memory)"},
    {292, "a handle is indexed twice"},
    {293, "there is no memory for the built-in shape fonts"},
    {294, "the built-in shape fonts cannot be created"},
    {296, "the font of a text cannot be found"},
    {297, "the big font of a text cannot be found"},
    {298, "a DXF line is longer than the limit"},
    {299, "a DXF group code line holds a letter"},
    {300, "the DWG file lacks a table control, the named object dictionary, a layout block or a standard "
          "linetype"},
    {302, "an R12 viewport's entity is not in paper space"},
    {303, "no record has the handle looked for"},
    {304, "the record of the handle looked for belongs to another table"},
    {305, "a table record cannot be read"},
    {306, "the drawing was made for an older version and cannot be saved as \"AC1015\""},
    {310, "the DWG file check: the entity section starts beyond the end of the file"},
    {311, "the DWG file check: the entity section ends beyond the end of the file"},
    {312, "the DWG file check: the block section starts beyond the end of the file"},
    {313, "the DWG file check: the block section ends beyond the end of the file"},
    {314, "the DWG file check: the extra entity section ends beyond the end of the file"},
    {320, "the DWG file check: the head of the BLOCK table is damaged (a negative record size or count, or its "
          "records beyond the end of the file)"},
    {321, "the DWG file check: the head of the LAYER table is damaged (a negative record size or count, or its "
          "records beyond the end of the file)"},
    {322, "the DWG file check: the head of the STYLE table is damaged (a negative record size or count, or its "
          "records beyond the end of the file)"},
    {323, "the DWG file check: the head of the LTYPE table is damaged (a negative record size or count, or its "
          "records beyond the end of the file)"},
    {324, "the DWG file check: the head of the VIEW table is damaged (a negative record size or count, or its "
          "records beyond the end of the file)"},
    {325, "the DWG file check: the head of the UCS table is damaged (a negative record size or count, or its "
          "records beyond the end of the file)"},
    {326, "the DWG file check: the head of the VPORT table is damaged (a negative record size or count, or its "
          "records beyond the end of the file)"},
    {327, "the DWG file check: the head of the APPID table is damaged (a negative record size or count, or its "
          "records beyond the end of the file)"},
    {328, "the DWG file check: the head of the DIMSTYLE table is damaged (a negative record size or count, or "
          "its records beyond the end of the file)"},
    {329, "the DWG file check: the head of the viewport entity header table is damaged (a negative record size "
          "or count, or its records beyond the end of the file)"},
    {330, "the DWG file is too short for its file header, or its hidden file header is damaged"},
    {331, "the hidden file header of the DWG file does not match its CRC"},
    {332, "the DWG file is encrypted (its data is protected by a password), which this program does not read"},
    {333, "a page map or section map page of the DWG file lies beyond its end or gives sizes out of range"},
    {334, "a page map or section map page of the DWG file does not match its checksum"},
    {335, "compressed data of the DWG file is damaged"},
    {336, "the page map of the DWG file is damaged (a page beyond the end, a page listed twice, or the map's "
          "own page elsewhere)"},
    {337, "the section map of the DWG file is damaged (counts or sizes out of range, or a page the page map "
          "does not list)"},
    {338, "a data page of the DWG file does not agree with the maps, or lies beyond the end of the file"},
    {339, "a data page of the DWG file does not match its checksum"},
    {340, "a section the drawing needs is missing from the DWG file"},
    {341, "the 2007 DWG file is too short for its coded file header, or the header's fields are out of range"},
    {342, "a Reed-Solomon coded block of the 2007 DWG file (its header, a map or a page) has more damaged bytes "
          "than its parity can mend"},
    {343, "the 2007 DWG file is shorter than the size its header gives (it was cut short)"},
    {344, "a page map or section map page of the 2007 DWG file lies beyond its end or gives sizes out of range"},
    {345, "the page map of the 2007 DWG file is damaged (a page beyond the end, a page listed twice, counts that "
          "disagree with the header, or the map's own page elsewhere)"},
    {346, "the section map of the 2007 DWG file is damaged (counts, names or sizes out of range, or a page the "
          "page map does not list)"},
    {347, "a data page of the 2007 DWG file lies beyond the end of the file or disagrees with the section map"},
    {348, "the 2007 DWG file uses a form of its container that no checked file showed (a header stored "
          "uncompressed, free gaps in the page map, or an unknown page encoding), which this program does not read"},
    {356, "the header variables of a DWG file of 2007 or later do not end where their size says (a layout this "
          "program does not know, or damage)"},
    {357, "the texts of a section of a DWG file of 2007 or later lie outside its data (their size or flag is "
          "damaged)"},
    {358, "no record of the DWG file can be read: neither a table nor the block record of either space (its object "
          "map or its records are damaged)"},
    {396, "a save would write one handle for two records (the drawing holds the handle twice): nothing is saved"},
    {397, "a value of the drawing does not fit its field in a DWG file before R13 (a count, position, size, "
          "offset or text beyond what the field holds)"},
    {398, "a field the writer needs is missing from its field table"},
};

// Runs at compile time over the table and proves that the numbers strictly rise. dbErrorMeaning
// depends on this, because std::lower_bound needs the entries sorted by number, and a repeated
// number would leave every copy but the first unreachable. A table of zero or one entry passes,
// since the loop then has no pair to compare.
constexpr bool risingAndUnique() {
    // Starts at 1 so that each step compares an entry with the one before it. Checking every
    // neighbouring pair once is enough, because strict order between neighbours gives strict order
    // across the whole table.
    for (size_t i = 1; i < std::size(kMeanings); ++i) {
        // The test uses >= rather than >, so two entries with the same number fail just as a pair
        // out of order does; entries 8 then 5, or 8 then 8, both make the check false.
        if (kMeanings[i - 1].number >= kMeanings[i].number) return false;
    }
    // Reached only when no pair failed, that is when every number is larger than the one before
    // it.
    return true;
}
// Turns the check into a build error: a new meaning inserted out of order, or a second entry for a
// number already listed, stops compilation instead of quietly breaking the binary search at run
// time.
static_assert(risingAndUnique(), "the meanings are listed once each, in rising order of their numbers");

} // namespace

// Returns a pointer to a string literal in the table or to kUnknownErrorMeaning, so the text lives
// for the whole program and the caller must not free it. Every listed number gives its own
// sentence. Any other number gives the unknown text, including 0, negatives other than -1, gaps
// such as 6 or 7, and numbers above the last entry.
const char* dbErrorMeaning(int number) {
    // Binary search over the sorted table. The comparator receives a table entry and the sought
    // number, in the order lower_bound passes them, and answers whether the entry lies before the
    // number. The result is the first entry whose number is not smaller than the one sought, or
    // the end of the table when every number is smaller.
    const auto found = std::lower_bound(std::begin(kMeanings), std::end(kMeanings), number,
                                        [](const ErrorMeaning& m, int n) { return m.number < n; });
    // lower_bound only finds where the number would go, so the match must be confirmed. Traced: 3
    // lands on entry 3 and returns its text. 6 lands on 8, whose number differs, giving the
    // unknown text. -2 lands on -1 and also differs. A number above 398 lands on the end, and the
    // end test keeps that from being dereferenced.
    return found != std::end(kMeanings) && found->number == number ? found->text : kUnknownErrorMeaning;
}

// Builds a new string on each call. For example, 3 yields the meaning of 3 followed by " (error
// 3)". An unlisted number such as 6 yields "unknown error (error 6)", so the number still reaches
// the user when the table has no sentence for it.
std::string dbErrorReason(int number) {
    // std::to_string writes negative numbers with their sign, so -1 appears as "(error -1)". The
    // meaning is made a std::string first so that the + operators join strings.
    return std::string(dbErrorMeaning(number)) + " (error " + std::to_string(number) + ")";
}

// Unlike dbErrorReason, gives no number in brackets: the result is the meaning alone, or the
// meaning followed by a colon and the subject. It reads the global system context, so its result
// depends on which error the context recorded last, not only on its argument.
std::string dbErrorText(int number) {
    // Copies the table's sentence into a std::string so that the subject can be appended to it.
    std::string text = dbErrorMeaning(number);
    // All three conditions must hold, and their order matters. gSystemContext is tested first so
    // that a null context is never dereferenced. The number test keeps the subject of the last
    // error from being attached to a different error. With the context's last error 153 and the
    // subject "handle 1F is entered twice", dbErrorText(153) ends with ": handle 1F is entered
    // twice", while dbErrorText(152) at that moment gets the meaning only. An empty subject adds
    // nothing, so no bare colon appears.
    if (gSystemContext && gSystemContext->errorNumber == number && !dbErrorSubject().empty())
        text += ": " + dbErrorSubject();
    // Without a context, for another number, or with an empty subject, this is exactly
    // dbErrorMeaning's text.
    return text;
}

// The span views the constant table directly, so it stays valid for the whole program and costs no
// copy. Callers may rely on the order the compile-time check proves, numbers rising and each
// listed once, so a listing comes out sorted and a caller may search it as dbErrorMeaning does.
std::span<const ErrorMeaning> dbErrorMeanings() { return kMeanings; }

} // namespace tracemill
