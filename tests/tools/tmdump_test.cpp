#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "layout_list_fixtures.h"
#include "temp_folder.h"
#include "test_paths.h"
#include "toolkit/core/builtin_init_data.h"

namespace tracemill {
namespace {

struct ToolRun {
    std::string output;
    int status = -1;
};

// Runs tmdump with the arguments; its standard error joins standard output unless
// `joinStderr` is false (then the arguments redirect the streams themselves).
// In `folder` when one is given.
ToolRun tmdump(const std::string& arguments, bool joinStderr = true, const std::filesystem::path& folder = {}) {
    ToolRun run;
    const std::string inFolder = folder.empty() ? "" : "cd '" + folder.string() + "' && ";
    std::FILE* pipe =
        ::popen((inFolder + std::string(TMDUMP_PATH) + " " + arguments + (joinStderr ? " 2>&1" : "")).c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    run.status = ::pclose(pipe);
    return run;
}

TEST(TmdumpInitData, PrintsBannerCodePagesAndBuiltinFonts) {
    const ToolRun run = tmdump("--init-data");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string size = "init data: " + std::to_string(dbBuiltinInitData().size()) + " bytes\n";
    EXPECT_EQ(run.output.rfind(size, 0), 0u) << run.output;
    for (const char* line : {
             "\nbanner: Tracemill initialisation data",
             "\n   0 undefined  slot  0  single-byte, 128 of 128 bytes 80-FF mapped\n",
             "\n   1 ascii      slot  1  single-byte, 0 of 128 bytes 80-FF mapped\n",
             "\n  26 johab      slot 23  no table\n",
             "\n  30 ansi_1252  slot 27  single-byte, 123 of 128 bytes 80-FF mapped\n",
             "\n  38 ansi_932   slot 34  double-byte, ",
             "\n  SIMPLEX.SHX kind 0x04, above 21, below 6, modes 2, shapes 100 (0 to 258), 4998 bytes\n",
             "\n  GDT.SHX     kind 0x44, above 21, below 6, modes 2, shapes 103 (0 to 258), 4832 bytes\n",
             "\n    shape numbers: 0 10 32 33 34 ... 256 257 258\n",
         }) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line;
    }
}

std::string dxfFixture(const char* name) { return (test::testDataDir() / "dxf" / name).string(); }

// What tmdump says when it is used wrongly or given something that is no drawing: the
// message names the reason, and the exit code tells usage (2) from failure (1).
TEST(TmdumpUsage, UsageAndFileErrorsNameTheirReason) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tmdump_usage_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "empty.dxf").close();
    std::ofstream(dir / "notes.dwg") << "These are notes, not a drawing.\n";
    const struct {
        const char* name;
        std::string arguments;
        int exitCode;
        const char* message;
        bool toStdout;
    } cases[] = {
        {"no arguments", "", 2, "usage: tmdump", false},
        {"--help", "--help", 0, "Exit status: 0 success; 1 ", true},
        {"-h", "-h", 0, "tmdump --report FILE", true},
        {"--help with more", "--help x", 2, "usage: tmdump", false},
        {"unknown option", "--no-such-option", 2, "usage: tmdump", false},
        {"unknown option before a file", "--draw-all " + dxfFixture("minimal.dxf"), 2, "usage: tmdump", false},
        {"missing file", (dir / "absent.dxf").string(), 1, "absent.dxf: No such file or directory", false},
        {"directory", dir.string(), 1, ": is a directory, not a drawing file", false},
        {"empty file", (dir / "empty.dxf").string(), 1, "empty.dxf: is empty, not a drawing", false},
        {"text file named .dwg", (dir / "notes.dwg").string(), 1,
         "notes.dwg: the file is neither a DWG drawing nor a DXF file (no \"SECTION\" in its first 2,000 bytes and "
         "no leading 999 comment) (error 5)\n",
         false},
        {"summary of a missing file", "--summary " + (dir / "absent.dxf").string(), 1, "No such file or directory",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = tmdump(c.arguments + (c.toStdout ? " 2>/dev/null" : " 2>&1 >/dev/null"), false);
        ASSERT_TRUE(WIFEXITED(run.status));
        EXPECT_EQ(WEXITSTATUS(run.status), c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    std::filesystem::remove_all(dir);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string newDrawingGolden() {
    std::ifstream in(test::testDataDir() / "tmdump" / "new_drawing.dump", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The dump of a new drawing is pinned whole by the golden file; when a change of the records
// or of the dump shows here, the golden is updated deliberately with the change.
TEST(TmdumpNew, ANewDrawingDumpsAsTheGolden) {
    const ToolRun run = tmdump("--new");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> expected = linesOf(newDrawingGolden());
    const std::vector<std::string> actual = linesOf(run.output);
    ASSERT_FALSE(expected.empty()) << "golden file missing";
    for (size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
        ASSERT_EQ(actual[i], expected[i]) << "line " << i + 1;
    }
    EXPECT_EQ(actual.size(), expected.size());
}

// The golden's key lines, written from the rules of a new drawing rather than taken from the
// program: handles count from 1 (table controls 1-9, the space block records A and B, the
// viewport-entity-header control C, the spaces' BLOCK/ENDBLK entities D-10, then the default
// records ByBlock, ByLayer, Continuous, layer 0, *ACTIVE, ACAD, Standard, Standard 11-18, the
// named object dictionary 19, ACAD_GROUP 1A, ACAD_MLINESTYLE 1B and the multiline style 1C,
// then what every 2000 drawing has: the "Normal" placeholder 1D, the plot-style dictionary 1E,
// the layout dictionary 1F with the layouts "Model" 20 and "Layout1" 21, the plot-settings
// dictionary 22), so HANDSEED is 23; the default classes are numbered from 500 in their table
// order.
TEST(TmdumpNew, TheGoldensKeyLinesFollowFromTheRulesOfANewDrawing) {
    const char* const wholeLines[] = {
        "DRAWING version=7 creationVersion=7 sourceFormat=0 handleSeed=23",
        "HEADER HANDSEED 23",
        "HEADER HANDLING 1",
        "HEADER ACADVER \"AC1012\"",
        "HEADER DWGCODEPAGE 0",
        "HEADER-CURRENT celtype=13 clayer=14 cmlstyle=1C dimstyle=18 dimtxsty=17 pucsname=0 textstyle=17 "
        "ucsname=0 dimldrblk=0 dimblk=0 dimblk1=0 dimblk2=0",
        "HANDLES blockControl=1 layerControl=2 styleControl=3 linetypeControl=4 viewControl=5 ucsControl=6 "
        "vportControl=7 appIdControl=8 dimStyleControl=9 viewportEntityHeaderControl=C mlineStyleDictionary=1B "
        "groupDictionary=1A namedObjectDictionary=19 modelSpaceBlock=A paperSpaceBlock=B byBlockLinetype=11 "
        "byLayerLinetype=12 modelSpaceBlockEntity=D modelSpaceEndBlockEntity=E paperSpaceBlockEntity=F "
        "paperSpaceEndBlockEntity=10 further=[0,0,0,0] plotStyleDictionary=1E layoutDictionary=1F "
        "plotSettingsDictionary=22 viewportEntityHeader=0",
        "CLASS number=500 dxfName=\"LWPOLYLINE\" className=\"AcDbPolyline\" applicationName=\"AutoCAD 2000\" "
        "proxyFlags=-32768 wasAZombie=0 itemClassId=498",
        "CLASS number=501 dxfName=\"IMAGE\" className=\"AcDbRasterImage\" applicationName=\"ISM\" "
        "proxyFlags=-32641 wasAZombie=0 itemClassId=498",
        "CLASS number=502 dxfName=\"OLE2FRAME\" className=\"AcDbOle2Frame\" applicationName=\"AutoCAD 2000\" "
        "proxyFlags=-32768 wasAZombie=0 itemClassId=498",
        "CLASS number=503 dxfName=\"HATCH\" className=\"AcDbHatch\" applicationName=\"AutoCAD 2000\" "
        "proxyFlags=-32768 wasAZombie=0 itemClassId=498",
        "CLASS number=504 dxfName=\"DICTIONARYVAR\" className=\"AcDbDictionaryVar\" "
        "applicationName=\"AutoCAD 2000\" proxyFlags=-32768 wasAZombie=0 itemClassId=499",
        "CLASS number=505 dxfName=\"RASTERVARIABLES\" className=\"AcDbRasterVariables\" applicationName=\"ISM\" "
        "proxyFlags=-32768 wasAZombie=0 itemClassId=499",
        "CLASS number=506 dxfName=\"IMAGEDEF\" className=\"AcDbRasterImageDef\" applicationName=\"ISM\" "
        "proxyFlags=-32768 wasAZombie=0 itemClassId=499",
        "CLASS number=507 dxfName=\"IMAGEDEF_REACTOR\" className=\"AcDbRasterImageDefReactor\" "
        "applicationName=\"ISM\" proxyFlags=-32767 wasAZombie=0 itemClassId=499",
        "CLASS number=508 dxfName=\"IDBUFFER\" className=\"AcDbIdBuffer\" applicationName=\"AutoCAD 2000\" "
        "proxyFlags=-32768 wasAZombie=0 itemClassId=499",
        "CLASS number=509 dxfName=\"SPATIAL_FILTER\" className=\"AcDbSpatialFilter\" "
        "applicationName=\"AutoCAD 2000\" proxyFlags=-32768 wasAZombie=0 itemClassId=499",
        "CLASS number=510 dxfName=\"XRECORD\" className=\"AcDbXrecord\" applicationName=\"AutoCAD 2000\" "
        "proxyFlags=-32768 wasAZombie=0 itemClassId=499",
        "CLASS number=511 dxfName=\"SORTENTSTABLE\" className=\"AcDbSortentsTable\" "
        "applicationName=\"AutoCAD 2000\" proxyFlags=-32768 wasAZombie=0 itemClassId=499",
        "CLASS number=512 dxfName=\"LAYER_INDEX\" className=\"AcDbLayerIndex\" applicationName=\"AutoCAD 2000\" "
        "proxyFlags=-32768 wasAZombie=0 itemClassId=499",
        "CLASS number=513 dxfName=\"SPATIAL_INDEX\" className=\"AcDbSpatialIndex\" "
        "applicationName=\"AutoCAD 2000\" proxyFlags=-32768 wasAZombie=0 itemClassId=499",
        "CLASS number=514 dxfName=\"OBJECT_PTR\" className=\"CAseDLPNTableRecord\" "
        "applicationName=\"\\\"ASE-LPNTableRecord\\\"\" proxyFlags=-32767 wasAZombie=0 itemClassId=499",
        "CLASS number=515 dxfName=\"LAYOUT\" className=\"AcDbLayout\" applicationName=\"AutoCAD 2000\" "
        "proxyFlags=0 wasAZombie=0 itemClassId=499",
        "CLASS number=516 dxfName=\"PLOTSETTINGS\" className=\"AcDbPlotSettings\" "
        "applicationName=\"AutoCAD 2000\" proxyFlags=-32768 wasAZombie=0 itemClassId=499",
        "CLASS number=517 dxfName=\"ACDBDICTIONARYWDFLT\" className=\"AcDbDictionaryWithDefault\" "
        "applicationName=\"AutoCAD 2000\" proxyFlags=0 wasAZombie=0 itemClassId=499",
        "CLASS number=518 dxfName=\"ACDBPLACEHOLDER\" className=\"AcDbPlaceHolder\" "
        "applicationName=\"AutoCAD 2000\" proxyFlags=0 wasAZombie=0 itemClassId=499",
        "LAYER handle=14 name=\"0\" owner=2 endOfTable=0 xrefIndex=-1 flags=0 deleted=0 extensionDictionary=0 xdata=- "
        "reactors=[] colour=7 linetype=13 plotFlag=1 lineweight=-3 plotStyle=1D frozenInViewports=0",
        "STYLE handle=17 name=\"Standard\" owner=3 endOfTable=0 xrefIndex=-1 flags=0 deleted=0 extensionDictionary=0 "
        "xdata=- reactors=[] bigFontFile=\"\" generation=0 fontFile=\"txt\" obliqueAngle=0 fixedHeight=0 "
        "widthFactor=1 lastHeight=0 xrefBlock=0",
        "APPID handle=16 name=\"ACAD\" owner=8 endOfTable=0 xrefIndex=-1 flags=0 deleted=0 extensionDictionary=0 xdata=- "
        "reactors=[]",
        "ENTITIES block=A count=0",
        "ENTITIES block=B count=0",
        "OBJECT handle=19 type=32 owner=0 extensionDictionary=0 xdata=- reactors=[] "
        "entries=[{name=\"ACAD_GROUP\" handle=1A},{name=\"ACAD_MLINESTYLE\" handle=1B},"
        "{name=\"ACAD_LAYOUT\" handle=1F},{name=\"ACAD_PLOTSETTINGS\" handle=22},"
        "{name=\"ACAD_PLOTSTYLENAME\" handle=1E}] hardOwner=1 cloning=0",
        "OBJECT handle=1D type=518 owner=1E extensionDictionary=0 xdata=- reactors=[1E]",
        "OBJECT handle=1E type=517 owner=19 extensionDictionary=0 xdata=- reactors=[19] "
        "entries=[{name=\"Normal\" handle=1D}] cloning=0 defaultEntry=1D",
        "OBJECT handle=1F type=32 owner=19 extensionDictionary=0 xdata=- reactors=[19] "
        "entries=[{name=\"Layout1\" handle=21},{name=\"Model\" handle=20}] hardOwner=1 cloning=0",
        "OBJECT handle=22 type=32 owner=19 extensionDictionary=0 xdata=- reactors=[19] entries=[] hardOwner=1 "
        "cloning=0",
        "OBJECT handle=1A type=32 owner=19 extensionDictionary=0 xdata=- reactors=[19] entries=[] hardOwner=1 "
        "cloning=0",
        "OBJECT handle=1B type=32 owner=19 extensionDictionary=0 xdata=- reactors=[19] "
        "entries=[{name=\"Standard\" handle=1C}] hardOwner=1 cloning=0",
        "OBJECT handle=1C type=33 owner=1B extensionDictionary=0 xdata=- reactors=[1B] name=\"Standard\" "
        "description=\"\" flags=0 fillColour=256 startAngle=1.5707963267948966 endAngle=1.5707963267948966 "
        "elements=[{offset=0.5 colour=256 linetypeIndex=32767},{offset=-0.5 colour=256 linetypeIndex=32767}]",
    };
    // Records whose many template fields are pinned by the golden alone: their identity here.
    const char* const linePrefixes[] = {
        "LTYPE handle=13 name=\"Continuous\" owner=4 endOfTable=0 xrefIndex=-1 flags=64 deleted=0 extensionDictionary=0 "
        "xdata=- reactors=[] description=\"Solid line\" alignment=65 dashCount=0 patternLength=0 ",
        "LTYPE handle=11 name=\"ByBlock\" owner=4 ",
        "LTYPE handle=12 name=\"ByLayer\" owner=4 ",
        "VPORT handle=15 name=\"*ACTIVE\" owner=7 ",
        "DIMSTYLE handle=18 name=\"Standard\" owner=9 ",
        "BLOCK_RECORD handle=A name=\"*MODEL_SPACE\" owner=1 endOfTable=0 xrefIndex=-1 flags=0 deleted=0 "
        "extensionDictionary=0 xdata=- reactors=[] layout=20 ",
        "BLOCK_RECORD handle=B name=\"*PAPER_SPACE\" owner=1 endOfTable=0 xrefIndex=-1 flags=0 deleted=0 "
        "extensionDictionary=0 xdata=- reactors=[] layout=21 ",
        "OBJECT handle=20 type=515 owner=1F extensionDictionary=0 xdata=- reactors=[1F] ",
        "OBJECT handle=21 type=515 owner=1F extensionDictionary=0 xdata=- reactors=[1F] ",
    };
    const std::vector<std::string> golden = linesOf(newDrawingGolden());
    auto position = [&](const std::string& text, bool whole) {
        for (size_t i = 0; i < golden.size(); ++i) {
            if (whole ? golden[i] == text : golden[i].rfind(text, 0) == 0) return int(i);
        }
        return -1;
    };
    for (const char* line : wholeLines) EXPECT_GE(position(line, true), 0) << line;
    for (const char* prefix : linePrefixes) EXPECT_GE(position(prefix, false), 0) << prefix;
    // Continuous was added at the front, so ByBlock and ByLayer stay last.
    EXPECT_LT(position(linePrefixes[0], false), position(linePrefixes[1], false));
    EXPECT_LT(position(linePrefixes[1], false), position(linePrefixes[2], false));
}

TEST(TmdumpDrawing, DumpsALoadedDrawing) {
    const ToolRun run = tmdump(dxfFixture("minimal.dxf"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.rfind("DRAWING version=4 creationVersion=", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("\nLAYER "), std::string::npos);
}

TEST(TmdumpDrawing, SummaryGivesVersionTableCountsAndEntitiesByKindAndSpace) {
    const ToolRun run = tmdump("--summary " + dxfFixture("kinds_2000.dxf"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.rfind("DRAWING version=7 ", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("\nCOUNTS classes="), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" unplacedRecords=0\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\nENTITY-COUNTS space=model "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" LWPOLYLINE="), std::string::npos) << run.output;
}

// Entities kept as the data of a class without a reader of their own are counted under their
// class's DXF name, as --draw and every message name them (they were counted as "498").
TEST(TmdumpDrawing, SummaryCountsEntitiesOfClassesByTheClassName) {
    const ToolRun run = tmdump("--summary " + dxfFixture("class_entities.dxf"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\nENTITY-COUNTS space=model LINE=1 MYENTITY=2\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\nENTITY-COUNTS space=blocks BLOCK=1 ENDBLK=1 OTHERENTITY=1\n"), std::string::npos)
        << run.output;
    const ToolRun drawn = tmdump("--draw " + dxfFixture("class_entities.dxf"));
    EXPECT_NE(drawn.output.find("\nkind MYENTITY entities=2 "), std::string::npos) << drawn.output;
}

// The report in words names the file, the version as users know it, the format, the tables,
// the entities by kind (class-based kinds by their class names) and the extents.
TEST(TmdumpDrawing, TheReportDescribesTheDrawingInWords) {
    const ToolRun run = tmdump("--report " + dxfFixture("kinds_2000.dxf"));
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* text : {"kinds_2000.dxf\n", "  version   AC1015 (2000), DXF (ASCII)\n", "  tables    2 layers, 4 linetypes,",
                             "  entities  ", " in model space, ", "  by kind   3DFACE 1, 3DSOLID 1,",
                             "  extents   "}) {
        EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    }
    EXPECT_EQ(run.output.find("SEQEND"), std::string::npos) << "sequence ends are structure, not entities";
}

// Entities kept as the data of a class without a reader of their own are named by their class in
// the report as in the summary (they were all "proxy entity"), whether the file declares the
// class or not; a proxy entity stays one, whatever class it stands for.
TEST(TmdumpDrawing, TheReportNamesEntitiesKeptAsTheirClassDataByTheirClass) {
    const std::filesystem::path kept = test::testDataDir() / "kept_records";
    const std::pair<std::string, std::string> cases[] = {
        {(kept / "classes_2010.dxf").string(), "  by kind   HELIX 1, LINE 1, MESH 1, MULTILEADER 1, TMPROBE 1\n"},
        {(kept / "no_classes_2010.dxf").string(), "  by kind   HELIX 1, LINE 1, MESH 1, MULTILEADER 1, TMPROBE 1\n"},
        {dxfFixture("class_entities.dxf"), "  by kind   LINE 1, MYENTITY 2, OTHERENTITY 1\n"},
        {dxfFixture("kinds_2000.dxf"), " XLINE 1, proxy entity 1\n"},
    };
    for (const auto& [file, line] : cases) {
        const ToolRun run = tmdump("--report " + file);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(line), std::string::npos) << line << run.output;
    }
}

// The report names the layouts the program shows the drawing in, as its tabs do: model space
// and the paper layouts that hold entities, by their names in the drawing's code page; a
// drawing without layout records has model space and paper space.
TEST(TmdumpDrawing, TheReportNamesTheLayoutsTheProgramShows) {
    const std::filesystem::path render = test::testDataDir() / "render";
    std::vector<std::pair<std::filesystem::path, std::string>> cases = {
        {render / "two_layouts_2000.dxf", "  layouts   Model, Layout1\n"},
        {render / "paper_r12.dxf", "  layouts   none recorded: model space and paper space\n"},
    };
    for (const test::LayoutListFixture& fixture : test::LayoutListFixtures()) {
        std::string line = "  layouts  ";
        for (size_t i = 0; i < fixture.layouts.size(); ++i) line += (i ? ", " : " ") + fixture.layouts[i];
        cases.emplace_back(render / fixture.fixture, line + "\n");
    }
    for (const auto& [path, line] : cases) {
        const ToolRun run = tmdump("--report " + path.string());
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(line), std::string::npos) << line << run.output;
    }
}

// A DXF file of a version the reader does not know ("AC1099") is read as "AC1009" and dumped,
// and the dump says so: the version the file names, what it was read as, and what was not kept.
TEST(TmdumpDrawing, ASummaryOfANewerDxfTellsWhatItWasReadAsAndWhatWasNotKept) {
    const ToolRun run = tmdump("--summary " + dxfFixture("newer_version.dxf"));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = linesOf(run.output);
    ASSERT_GE(lines.size(), 3u) << run.output;
    EXPECT_EQ(lines[0].rfind("DRAWING version=4 ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "NOTE read as AC1009: the file names version \"AC1099\"; 2 classes and 3 objects not kept");
    EXPECT_NE(run.output.find("\nENTITY-COUNTS space=model LINE=1 LWPOLYLINE=1\n"), std::string::npos) << run.output;
    // A file read as it is has no such line.
    EXPECT_EQ(tmdump("--summary " + dxfFixture("minimal.dxf")).output.find("NOTE"), std::string::npos);
    // The report says it in words.
    const ToolRun report = tmdump("--report " + dxfFixture("newer_version.dxf"));
    ASSERT_EQ(report.status, 0) << report.output;
    EXPECT_NE(report.output.find("  version   AC1009 (R11/R12), DXF (ASCII)\n"
                                 "  note      the file names version \"AC1099\", which this program does not read; "
                                 "read as AC1009 (R11/R12),\n"
                                 "            2 classes and 3 objects were not kept\n"),
              std::string::npos)
        << report.output;
}

// A DXF file of 2004 to 2018 is read whole as a 2000 drawing: the dump and the report name the
// version the file gives beside the one it was read as.
TEST(TmdumpDrawing, ADxfOf2004To2018IsDumpedAsThe2000DrawingItWasReadAs) {
    const std::string file = (test::testDataDir() / "newer_dxf" / "strings_2010.dxf").string();
    const ToolRun run = tmdump("--summary " + file);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = linesOf(run.output);
    ASSERT_GE(lines.size(), 2u) << run.output;
    EXPECT_EQ(lines[0].rfind("DRAWING version=7 ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "NOTE read as AC1015: the file names version \"AC1024\"");
    const ToolRun report = tmdump("--report " + file);
    ASSERT_EQ(report.status, 0) << report.output;
    EXPECT_NE(report.output.find("  version   AC1024, read as AC1015 (2000), DXF (ASCII)\n"), std::string::npos)
        << report.output;
    EXPECT_EQ(report.output.find("  note "), std::string::npos) << "nothing was left out";
}

TEST(TmdumpDrawing, AFailedLoadPrintsTheErrorAndItsMeaning) {
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"no_eof.dxf", "no_eof.dxf: the DXF file has no EOF group at its end"},
        {"code_letter.dxf", "code_letter.dxf: a DXF group code line holds a letter (error 299)"},
        {"release_2_10.dwg", "release_2_10.dwg: the DWG file is of a version this program does not read (it reads "
                             "DWG \"AC1002\" to \"AC1032\", 2004 and later through the conversion library, and "
                             "writes DWG up to \"AC1015\") (error 8); the file says \"AC2.10\""},
    };
    for (const auto& c : cases) {
        const ToolRun run = tmdump(dxfFixture(c.file));
        EXPECT_NE(run.status, 0) << c.file;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

// A drawing whose entities of a class carry no graphics: the pass says so on standard error,
// once per class (though it draws twice, for the extents and for the count), naming the class
// and the number of its entities; the counts on standard output are as before.
TEST(TmdumpDrawing, ADrawPassTellsOfEntitiesItCouldNotDraw) {
    const std::string drawing = (test::testDataDir() / "pictures" / "custom_class_2000.dxf").string();
    const ToolRun run = tmdump("--draw " + drawing + " 2>&1 >/dev/null", false);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "tmdump: " + drawing +
                              ": left out of the picture: 2 entities of class TMGISLABEL (no stored graphics), 6 "
                              "entities of class TMGISPOINT (no stored graphics)\n");
    const ToolRun drawn = tmdump("--draw " + (test::testDataDir() / "pictures" / "view_direction_1_2000.dxf").string() +
                                 " 2>&1 >/dev/null", false);
    EXPECT_EQ(drawn.output, "") << "a drawing whose entities all draw";
}

// The R13-2000 samples dump whole (header, classes, tables, entities, objects); DWG files of
// other versions are refused with error 8 and its meaning.
TEST(TmdumpDrawing, DumpsTheDwgSamplesAndRefusesOtherVersions) {
    TM_REQUIRE_SAMPLES(samples);
    for (const char* name : {"example_r13.dwg", "example_r14.dwg", "example_2000.dwg", "2000_entities-2d.dwg",
                             "oscilloscope_case_2000.dwg"}) {
        const ToolRun run = tmdump((samples / "dwg" / name).string());
        ASSERT_EQ(run.status, 0) << name << "\n" << run.output.substr(0, 500);
        for (const char* start : {"\nHEADER ACADVER ", "\nCLASS ", "\nLTYPE ", "\nLAYER ", "\nSTYLE ", "\nVPORT ",
                                  "\nAPPID ", "\nDIMSTYLE ", "\nBLOCK_RECORD ", "\nENTITY ", "\nOBJECT "})
            EXPECT_NE(run.output.find(start), std::string::npos) << name << ": " << start;
    }
    // 2004 and 2007 drawings are converted first, as the program converts them, and tmdump says so.
    const struct {
        const char* name;
        const char* version;
    } newer[] = {{"dwg/example_2004.dwg", "AC1018"},
                 {"newer/STD-Retaining-wall-Detailing__SOAK_PIT_DETAILS.dwg", "AC1018"},
                 {"newer/infer__sample.dwg", "AC1021"}};
    for (const auto& [name, version] : newer) {
        const std::string path = (samples / name).string();
        const ToolRun run = tmdump(path);
        ASSERT_EQ(run.status, 0) << name << "\n" << run.output.substr(0, 500);
        EXPECT_NE(run.output.find("tmdump: " + path + ": converted from \"" + version + "\"\n"), std::string::npos)
            << name;
        EXPECT_NE(run.output.find("\nHEADER ACADVER \"AC1015\""), std::string::npos) << name;
        EXPECT_NE(run.output.find("\nENTITY "), std::string::npos) << name;
    }
    const ToolRun run = tmdump((samples / "dwg/r1.4_entities.dwg").string());
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("r1.4_entities.dwg: the DWG file is of a version this program does not read"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("(error 8); the file says \"AC1.40\""), std::string::npos) << run.output;
}

// tmdump --draw prints, beside the hooks, one line per entity kind met, sorted by name, with
// what the entities of that kind put out.
// The reader's repairs of handles are one warning line of the report; a drawing without any
// has none. The repaired drawings draw every entity.
TEST(TmdumpDrawing, TheReportTellsTheHandlesTheReaderRepairedOnce) {
    for (int count : {40, 400}) {
        const std::string name = "shared_handles_" + std::to_string(count) + ".dxf";
        const std::string file = dxfFixture(name.c_str());
        const ToolRun report = tmdump("--report " + file);
        ASSERT_EQ(report.status, 0) << report.output;
        const std::string told = "\n  warning   " + std::to_string(count) + " handles held by two records of the file: "
                                 "the later records given new ones (the first: handle 30 of an entity was given before: ";
        const size_t first = report.output.find(told);
        EXPECT_NE(first, std::string::npos) << report.output;
        EXPECT_EQ(report.output.find("warning", first + told.size()), std::string::npos) << report.output;
        const ToolRun draw = tmdump("--draw " + file);
        ASSERT_EQ(draw.status, 0) << draw.output;
        EXPECT_NE(draw.output.find("\nkind POLYLINE entities=" + std::to_string(count) + " lines=" +
                                   std::to_string(count) + " "),
                  std::string::npos)
            << draw.output;
    }
    EXPECT_EQ(tmdump("--report " + dxfFixture("kinds_2000.dxf")).output.find("warning"), std::string::npos);
}

// A newer DWG file is read through the conversion into a 2000 drawing: the report names the
// version the file is of and the one it was read as.
TEST(TmdumpDrawing, TheReportOfAConvertedFileSaysBothVersions) {
    TM_REQUIRE_SAMPLES(samples);
    const ToolRun report = tmdump("--report " + (samples / "newer" / "AutoCAD__sample.dwg").string());
    ASSERT_EQ(report.status, 0) << report.output;
    EXPECT_NE(report.output.find("\n  version   AC1027, read as AC1015 (2000), DWG\n"), std::string::npos)
        << report.output;
    // A file of the version it is read as names it once.
    EXPECT_NE(tmdump("--report " + dxfFixture("kinds_2000.dxf")).output.find("\n  version   AC1015 (2000), DXF"),
              std::string::npos);
}

TEST(TmdumpDraw, CountsWhatEachKindDraws) {
    const ToolRun run = tmdump("--draw " + dxfFixture("kinds_2000.dxf"));
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> kinds;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("kind ")) kinds.push_back(line);
    }
    EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end()));
    for (const char* expected : {"kind CIRCLE entities=1 lines=40 fills=0 raster=0",
                                 "kind SOLID entities=1 lines=0 fills=1 raster=0",
                                 "kind MYENTITY entities=1 lines=0 fills=0 raster=0",
                                 "kind XLINE entities=1 lines=1 fills=0 raster=0"})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), expected), kinds.end()) << expected << "\n" << run.output;
}

// Each stroke counts under the entity that draws it: a LEADER draws its arrowhead block (the
// block's entities counted as theirs) and then its own line, after the block's ENDBLK, which
// counted that line as its own.
TEST(TmdumpDraw, ALeadersLineCountsUnderTheLeaderNotItsArrowheadBlock) {
    const ToolRun run = tmdump("--draw " + (test::testDataDir() / "pictures" / "tick_leader_2000.dxf").string());
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* kind : {"kind BLOCK entities=1 lines=0 fills=0 raster=0\n",
                             "kind ENDBLK entities=1 lines=0 fills=0 raster=0\n",
                             "kind LEADER entities=1 lines=2 fills=0 raster=0\n",
                             "kind LINE entities=1 lines=1 fills=0 raster=0\n"})
        EXPECT_NE(run.output.find(kind), std::string::npos) << kind << run.output;
    TM_REQUIRE_SAMPLES(samples);
    const ToolRun sample = tmdump("--draw " + (samples / "newer" / "AutoCAD__sample.dwg").string() + " 2>/dev/null", false);
    EXPECT_NE(sample.output.find("kind LEADER entities=1 lines=2 "), std::string::npos) << sample.output;
    EXPECT_NE(sample.output.find("kind ENDBLK entities=8 lines=0 "), std::string::npos) << sample.output;
}

// What the solids kernel says about an entity's ACIS data goes into the drawing's report of
// its solids, once per entity with its handle however often it is drawn (--draw draws twice),
// never to standard error, which counts the solids the picture left out.
TEST(TmdumpDraw, TheKernelsMessagesGoIntoTheDrawingsReport) {
    const ToolRun run = tmdump("--draw " + dxfFixture("solids_bad_sat.dxf") + " 2>&1 >/dev/null", false);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "tmdump: " + dxfFixture("solids_bad_sat.dxf") +
                              ": left out of the picture: 2 3DSOLID (nothing drawn from their modeller data)\n")
        << "on standard error only the count of what the picture left out";
    const ToolRun drawn = tmdump("--draw " + dxfFixture("solids_bad_sat.dxf") + " 2>/dev/null", false);
    const std::string report = drawn.output.substr(drawn.output.find("\nsolid ") + 1);
    EXPECT_EQ(report, "solid 2A Syntax error at sequence number 1: Bad tag\n"
                      "solid 2C Syntax error at sequence number 1: Bad tag\n");
}

// One byte of damage in a proxy entity's graphics turns a coordinate into 1e140, 1e183, 1e304 or
// infinity (tests/data/damaged): the drawing draws its sound parts and no more than twice what
// the undamaged drawing draws, with the same extents.
TEST(TmdumpDraw, AbsurdProxyCoordinatesDrawNoMoreThanTheSoundDrawing) {
    auto draw = [](const char* name) {
        const ToolRun run = tmdump("--draw " + (test::testDataDir() / "damaged" / name).string());
        EXPECT_EQ(run.status, 0) << name << "\n" << run.output;
        return run.output;
    };
    auto primitives = [](const std::string& output) {
        return std::stol(output.substr(output.find("primitives ") + 11));
    };
    auto extents = [](const std::string& output) { return output.substr(output.find("\nextents ")); };
    const std::string sound = draw("proxy_graphics_2000.dxf");
    for (const char* damaged : {"proxy_mesh_far_2000.dxf", "proxy_polyline_far_2000.dxf",
                                "proxy_circle_far_2000.dxf", "proxy_mesh_infinite_2000.dxf"}) {
        const std::string output = draw(damaged);
        EXPECT_GT(primitives(output), primitives(sound) / 2) << damaged << ": the sound parts are drawn";
        EXPECT_LE(primitives(output), 2 * primitives(sound)) << damaged;
        EXPECT_EQ(extents(output), extents(sound)) << damaged;
    }
}

// The samples as --draw --stream prints them: slot, hook name, arguments, one call a line.
std::vector<std::string> drawStream(const std::filesystem::path& file) {
    const ToolRun run = tmdump("--draw --stream " + file.string(), false);
    EXPECT_EQ(run.status, 0) << file;
    std::vector<std::string> out;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) out.push_back(line);
    return out;
}

TEST(TmdumpDraw, EverySampleDrawsAndTwinsDrawAlike) {
    TM_REQUIRE_SAMPLES(samples);
    // The samples are drawn side by side, one tmdump each.
    std::map<std::string, std::future<std::vector<std::string>>> running;
    for (const char* folder : {"dwg", "dxf"}) {
        for (const auto& entry : std::filesystem::directory_iterator(samples / folder)) {
            const std::string name = entry.path().filename().string();
            // The version the readers refuse: before AC1002.
            if (name == "r1.4_entities.dwg") continue;
            running[name] = std::async(std::launch::async, drawStream, entry.path());
        }
    }
    std::map<std::string, std::vector<std::string>> streams;
    for (auto& [name, future] : running) {
        SCOPED_TRACE(name);
        std::vector<std::string> stream = future.get();
        ASSERT_GE(stream.size(), 3u);
        EXPECT_EQ(stream.front(), "6 progress 0");
        EXPECT_EQ(stream.back(), "6 progress 100");
        EXPECT_NE(std::find_if(stream.begin(), stream.end(),
                               [](const std::string& l) { return l.starts_with("15 entityBegin "); }),
                  stream.end());
        streams[name] = std::move(stream);
    }
    EXPECT_EQ(streams["example_2000.dxf"], streams["example_2000.dxfb"]);
    for (const char* twin : {"2000_entities-2d", "r11_entities-2d", "r2.6_entities"})
        EXPECT_EQ(streams[twin + std::string(".dwg")], streams[twin + std::string(".dxf")]) << twin;
    // The 2004 save (converted) draws as the 2000 save, hook call for hook call: its two REGIONs
    // and its 3DSOLID, read from their binary ACIS data, among them.
    EXPECT_EQ(streams["example_2004.dwg"], streams["example_2000.dwg"]);
    // The DXF text of example_2000 rounds the points of one SPLINE, so that some chord ends
    // move by one device unit; everything else is the same.
    const auto& dwg = streams["example_2000.dwg"];
    const auto& dxf = streams["example_2000.dxf"];
    ASSERT_EQ(dwg.size(), dxf.size());
    for (size_t i = 0; i < dwg.size(); ++i) {
        if (dwg[i] == dxf[i]) continue;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_EQ(std::sscanf(dwg[i].c_str(), "1 lineTo %d %d", &x1, &y1), 2) << dwg[i];
        ASSERT_EQ(std::sscanf(dxf[i].c_str(), "1 lineTo %d %d", &x2, &y2), 2) << dxf[i];
        EXPECT_LE(std::abs(x1 - x2) + std::abs(y1 - y2), 1) << i << ": " << dwg[i] << " / " << dxf[i];
    }
}

// tmdump --solids parses and draws the ACIS data of every REGION, 3DSOLID and BODY: one line
// each.
TEST(TmdumpSolids, OneLinePerSolidWithItsParse) {
    // The fixture's solids carry a header cut short (result 2): nothing drawn.
    ToolRun run = tmdump("--solids " + dxfFixture("kinds_2000.dxf"));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string nothing = " primitives=0 vertices=0 nonfinite=0 box=none pointbox=none";
    const std::string unreadable = nothing + " reason=\"the header of its ACIS data cannot be read\"\n";
    EXPECT_EQ(run.output, "handle=53 kind=3DSOLID result=2 records=0 skipped=0 errors=0 bodies=0" + unreadable +
                              "handle=54 kind=REGION result=2 records=0 skipped=0 errors=0 bodies=0" + unreadable +
                              "handle=55 kind=BODY result=2 records=0 skipped=0 errors=0 bodies=0" + unreadable);
    // A solid without any SAT text: nothing to parse, nothing read from it.
    run = tmdump("--solids " + dxfFixture("solid_without_sat.dxf"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "handle=20 kind=3DSOLID result=0 records=0 skipped=0 errors=0 bodies=0" + nothing +
                              " reason=\"it carries no ACIS data\"\n");
    EXPECT_NE(tmdump("--solids").status, 0);
    EXPECT_NE(tmdump("--solids " + dxfFixture("no_eof.dxf")).status, 0);

    TM_REQUIRE_SAMPLES(samples);
    run = tmdump("--solids " + (samples / "dwg" / "oscilloscope_case_2000.dwg").string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.substr(0, run.output.find(" box=")),
              "handle=36 kind=3DSOLID result=4 records=4557 skipped=0 errors=0 bodies=1 primitives=544 vertices=2496 "
              "nonfinite=0");
    EXPECT_NE(run.output.find(" pointbox=-27.00024010000001,-27.00000000000001,8.881784197001252e-16,"
                              "26.99975989999999,26.99999999999999,16\n"),
              std::string::npos)
        << run.output;
    // The regions and the solid are their straight edges: the vertices span the points exactly.
    const std::string regionA = "-6836.331483613787,-45.80779034293664,0,-3632.0418544487547,3983.339979056662,0";
    const std::string block = "2229.632278886831,13562.283472337987,0,4237.09785008781,14169.087206813578,4.000000000000003";
    const std::string regionB = "-2199.2082707150694,10344.68927305872,0,-54.05474532926735,12535.434744313578,0";
    // The 2004 save holds them in the binary form: drawn alike (its one further record, the
    // modeller's header, is skipped).
    for (const char* name : {"dwg/example_r13.dwg", "dwg/example_r14.dwg", "dwg/example_2000.dwg", "dxf/example_2000.dxf",
                             "dxf/example_2000.dxfb", "dwg/example_2004.dwg"}) {
        const std::string skipped = std::string(name).ends_with("2004.dwg") ? "1" : "0";
        run = tmdump("--solids " + (samples / name).string() + " 2>/dev/null", false);
        ASSERT_EQ(run.status, 0) << name << "\n" << run.output;
        EXPECT_EQ(run.output,
                  "handle=176 kind=REGION result=4 records=26 skipped=" + skipped + " errors=0 bodies=1 primitives=4 "
                  "vertices=8 nonfinite=0 box=" + regionA + " pointbox=" + regionA + "\n"
                  "handle=2E1 kind=3DSOLID result=4 records=133 skipped=" + skipped + " errors=0 bodies=1 primitives=18 "
                  "vertices=36 nonfinite=0 box=" + block + " pointbox=" + block + "\n"
                  "handle=37D kind=REGION result=4 records=31 skipped=" + skipped + " errors=0 bodies=1 primitives=4 "
                  "vertices=8 nonfinite=0 box=" + regionB + " pointbox=" + regionB + "\n")
            << name;
    }
}

// A solid whose ACIS data is not parsed says why on its line, in the words the other tools use
// (a solid of a version the solids kernel does not read had only its result, the version only in
// the conversion's warning); a solid parsed has no reason.
TEST(TmdumpSolids, ASolidNotParsedGivesItsReason) {
    const ToolRun run = tmdump("--solids " + dxfFixture("solids_results.dxf"));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = linesOf(run.output);
    ASSERT_EQ(lines.size(), 5u) << run.output;
    const char* reasons[] = {" reason=\"it carries no ACIS data\"",
                             " reason=\"its ACIS data is of version 22400, which the solids kernel does not read\"",
                             " reason=\"the header of its ACIS data cannot be read\"",
                             " reason=\"its ACIS data holds no body\"", ""};
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(lines[i].rfind("handle=3" + std::to_string(i) + " kind=3DSOLID result=" + std::to_string(i) + " ", 0),
                  0u);
        const size_t box = lines[i].find(" pointbox=");
        ASSERT_NE(box, std::string::npos);
        const size_t end = lines[i].find(' ', box + 1);
        EXPECT_EQ(end == std::string::npos ? std::string() : lines[i].substr(end), reasons[i]);
    }
}

// The 2013 sample of three 3DSOLIDs keeps their ACIS data in its data-storage section: each is
// parsed (result 4, without a message; the one record skipped is the modeller's header) and
// drawn, its vertices within its points.
TEST(TmdumpSolids, TheSolidsOfA2013DataStorageSectionAreParsed) {
    TM_REQUIRE_SAMPLES(samples);
    const ToolRun run =
        tmdump("--solids " + (samples / "extra" / "Thermostat-OLED-SHT1X__plan.dwg").string() + " 2>/dev/null", false);
    ASSERT_EQ(run.status, 0) << run.output;
    struct Solid {
        const char* parse;
        const char* points;
    };
    const Solid solids[] = {
        {"handle=34F kind=3DSOLID result=4 records=91 skipped=1 errors=0 bodies=1 primitives=12 vertices=24 nonfinite=0",
         "9.176587977185875,16.66999957007755,0,28.444587977185876,43.36999957007755,1.47"},
        {"handle=354 kind=3DSOLID result=4 records=247 skipped=1 errors=0 bodies=1 primitives=36 vertices=296 nonfinite=0",
         "5.176587977185875,16.369999570077553,-1.2,32.97658797718587,43.66999957007755,0"},
        {"handle=370 kind=3DSOLID result=4 records=91 skipped=1 errors=0 bodies=1 primitives=12 vertices=24 nonfinite=0",
         "11.276587977185873,19.147999570077552,1.5,22.140587977185874,40.89199957007755,1.8"},
    };
    std::istringstream lines(run.output);
    std::string line;
    for (const Solid& solid : solids) {
        ASSERT_TRUE(std::getline(lines, line)) << run.output;
        EXPECT_EQ(line.substr(0, line.find(" box=")), solid.parse);
        EXPECT_EQ(line.substr(line.find(" pointbox=") + 10), solid.points);
    }
    EXPECT_FALSE(std::getline(lines, line)) << line;
}

// The 2018 sample keeps three 3DSOLIDs in blocks, their ACIS data of version 22300 in its
// data-storage section (two of them in blob pages): each is parsed without a message (the one
// record skipped is the modeller's header) and drawn, its vertices around its points: they
// reach every point, and go beyond them no further than its curved edges bulge (the rod of the
// third is 1.6 thick about its points), where whole intcurves reached 5 units beyond.
TEST(TmdumpSolids, TheSolidsOfA2018DataStorageSectionAreParsed) {
    TM_REQUIRE_SAMPLES(samples);
    const ToolRun run =
        tmdump("--solids " + (samples / "extra" / "customKeyboard__pcb.dwg").string() + " 2>/dev/null", false);
    ASSERT_EQ(run.status, 0) << run.output;
    const char* parses[] = {"handle=357 kind=3DSOLID result=4 records=3669 skipped=1 errors=0 bodies=1 ",
                            "handle=35B kind=3DSOLID result=4 records=5946 skipped=1 errors=0 bodies=1 ",
                            "handle=35F kind=3DSOLID result=4 records=221 skipped=1 errors=0 bodies=1 "};
    const std::vector<std::string> lines = linesOf(run.output);
    ASSERT_EQ(lines.size(), 3u) << run.output;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(lines[i].rfind(parses[i], 0), 0u);
        EXPECT_EQ(lines[i].find("reason="), std::string::npos);
        EXPECT_NE(lines[i].find(" nonfinite=0 "), std::string::npos);
        double box[6], points[6];
        ASSERT_EQ(std::sscanf(lines[i].c_str() + lines[i].find(" box="), " box=%lf,%lf,%lf,%lf,%lf,%lf pointbox=%lf,%lf,%lf,%lf,%lf,%lf",
                              &box[0], &box[1], &box[2], &box[3], &box[4], &box[5], &points[0], &points[1], &points[2],
                              &points[3], &points[4], &points[5]),
                  12);
        for (int c = 0; c < 3; ++c) {
            EXPECT_LE(box[c], points[c] + 1e-6) << c;
            EXPECT_GE(box[c + 3], points[c + 3] - 1e-6) << c;
            EXPECT_GE(box[c], points[c] - 1.0) << c;
            EXPECT_LE(box[c + 3], points[c + 3] + 1.0) << c;
        }
    }
}

// extra/solids_in_acdsdata_2013.dxf: the two cubes whose data another program put into the
// ACDSDATA section are parsed and drawn (twelve edges each, where their transforms put them), with
// no reason; and drawn by --draw.
TEST(TmdumpSolids, TheCubesOfAnotherProgramsAcdsdataSectionAreParsed) {
    TM_REQUIRE_SAMPLES(samples);
    const std::string file = (samples / "extra" / "solids_in_acdsdata_2013.dxf").string();
    ToolRun run = tmdump("--solids " + file, false);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string cube = " kind=3DSOLID result=4 records=86 skipped=1 errors=0 bodies=1 primitives=12 vertices=24 "
                             "nonfinite=0 box=";
    EXPECT_EQ(run.output, "handle=30" + cube + "0,0,0,10,10,10 pointbox=-5,-5,-5,5,5,5\n" + "handle=31" + cube +
                              "15,0,0,25,10,10 pointbox=-5,-5,-5,5,5,5\n");
    run = tmdump("--draw " + file, false);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("kind 3DSOLID entities=2 lines=24 "), std::string::npos) << run.output;
}

// The SURFACE of extra/customKeyboard__TYPE-CF-16P-OT1.6-L6.5.dwg (2018; its data in the
// data-storage section) is listed with its class and a body, and drawn by --draw.
TEST(TmdumpSolids, TheSurfaceOfA2018DataStorageSectionIsParsed) {
    TM_REQUIRE_SAMPLES(samples);
    const std::string file = (samples / "extra" / "customKeyboard__TYPE-CF-16P-OT1.6-L6.5.dwg").string();
    ToolRun run = tmdump("--solids " + file + " 2>/dev/null", false);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = linesOf(run.output);
    ASSERT_EQ(lines.size(), 1u) << run.output;
    EXPECT_EQ(lines[0].rfind("handle=23B kind=SURFACE result=4 ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" errors=0 bodies=1 "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(" nonfinite=0 "), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("reason="), std::string::npos) << lines[0];
    run = tmdump("--draw " + file + " 2>/dev/null", false);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("kind SURFACE entities=1 lines="), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("kind SURFACE entities=1 lines=0 "), std::string::npos) << run.output;
}

// Solids and surfaces whose data cannot be read say why, in the words of the load's warning and
// the picture: a damaged line of the ACDSDATA section (a code holding a letter, a line not
// hexadecimal, a line too long), a record the section does not hold, a version the kernel does
// not read.
TEST(TmdumpSolids, SolidsAndSurfacesNotReadGiveTheOneReason) {
    const auto newer = [](const char* name) { return (test::testDataDir() / "newer_dxf" / name).string(); };
    struct Case {
        const char* file;
        std::vector<std::string> lines;  // each line's start and its end from " reason" on
    };
    const std::string notRead = " reason=\"its ACIS data not read: ";
    const Case cases[] = {
        {"solids_damaged_2013.dxf",
         {"handle=30 kind=3DSOLID result=4 ", "",
          "handle=31 kind=3DSOLID result=0 ",
          notRead + "its record in the file's ACDSDATA section is damaged: a line of its data cannot be read\"",
          "handle=32 kind=3DSOLID result=0 ",
          notRead + "its record in the file's ACDSDATA section is damaged: a line of its data is not hexadecimal\"",
          "handle=33 kind=3DSOLID result=0 ",
          notRead + "its record in the file's ACDSDATA section is damaged: a line of its data cannot be read\""}},
        {"surfaces_2013.dxf",
         {"handle=30 kind=LOFTEDSURFACE result=4 ", "", "handle=31 kind=SWEPTSURFACE result=0 ",
          notRead + "the file's ACDSDATA section holds no record under its handle\""}},
        {"surfaces_2010.dxf",
         {"handle=30 kind=PLANESURFACE result=4 ", "", "handle=31 kind=EXTRUDEDSURFACE result=4 ", "",
          "handle=32 kind=REVOLVEDSURFACE result=1 ",
          " reason=\"its ACIS data is of version 700, which the solids kernel does not read\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ToolRun run = tmdump("--solids " + newer(c.file), false);
        ASSERT_EQ(run.status, 0) << run.output;
        const std::vector<std::string> lines = linesOf(run.output);
        ASSERT_EQ(lines.size() * 2, c.lines.size()) << run.output;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].rfind(c.lines[2 * i], 0), 0u) << lines[i];
            const size_t reason = lines[i].find(" reason=");
            EXPECT_EQ(reason == std::string::npos ? "" : lines[i].substr(reason), c.lines[2 * i + 1]);
        }
    }
}

// An external reference that is a 2004 drawing is read as tmdump reads its drawing (converted):
// it is opened and drawn, its 3DSOLID and REGIONs among its kinds, where the toolkit alone
// refused it and the reference was missing.
TEST(TmdumpDraw, AReferenceToA2004DrawingIsConvertedAndDrawn) {
    TM_REQUIRE_SAMPLES(samples);
    test::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    std::filesystem::copy_file(test::testDataDir() / "display" / "xref_2004_host.dxf", folder / "host.dxf");
    std::filesystem::copy_file(samples / "dwg/example_2004.dwg", folder / "example_2004.dwg");
    const ToolRun run = tmdump("--draw host.dxf", true, folder.path());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("hook xrefOpened 1\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("hook xrefMissing"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("kind 3DSOLID entities=1 lines=18 "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("kind REGION entities=2 lines=8 "), std::string::npos) << run.output;
}

} // namespace
} // namespace tracemill
