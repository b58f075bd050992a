// tmexport as a user runs it: every output named, one written path a line, the failures with
// their messages, and a print through the print driver onto a PDF printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "compound_file_writer.h"
#include "metafile_writer.h"
#include "presentation_writer.h"
#include "external_tools.h"
#include "test_paths.h"

namespace tracemill {
namespace {

struct ExportRun {
    std::string output;  // standard output
    std::string errors;  // standard error
    int status = -1;
};

ExportRun tmexport(const std::string& arguments, const std::filesystem::path& folder) {
    ExportRun run;
    const std::filesystem::path errors = folder / "errors.txt";
    // The settings the program keeps go into the test's folder, not the user's.
    const std::string command = "XDG_CONFIG_HOME=" + test::shellQuote(folder.string()) + " " +
                                std::string(TMEXPORT_PATH) + " " + arguments + " 2>" + errors.string();
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    run.status = ::pclose(pipe);
    const std::vector<uint8_t> bytes = test::readFileBytes(errors);
    run.errors.assign(bytes.begin(), bytes.end());
    std::filesystem::remove(errors);
    return run;
}

class Tmexport : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("tmexport-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string fixture(const char* name) const { return (test::testDataDir() / "render" / name).string(); }
    std::string out(const char* name) const { return (folder_ / name).string(); }
    // The drawing exported at that size into the image `name` on black (its colour-7 marks
    // white), as ImageMagick reads it.
    std::optional<test::RgbImage> exportedImage(const std::string& drawing, const std::string& size, const char* name) {
        const ExportRun run =
            tmexport("--background 0 --size " + size + " " + drawing + " " + out(name), folder_);
        EXPECT_EQ(run.status, 0) << run.errors;
        return test::readWithImageMagick(out(name));
    }

    std::filesystem::path folder_;
};

TEST_F(Tmexport, WritesEveryOutputAndNamesEachFile) {
    const ExportRun run = tmexport("--size 320x200 --mask " + fixture("model_lines.dxf") + " " + out("a.svg") + " " +
                                       out("b.HGL") + " " + out("c.pdf") + " " + out("d.gif"),
                                   folder_);
    ASSERT_EQ(run.status, 0) << run.errors;
    // Each under its name as typed, "b.HGL" too (it was written as "b.hgl").
    EXPECT_EQ(run.output, out("a.svg") + "\n" + out("b.HGL") + "\n" + out("c.pdf") + "\n" + out("d.gif") + "\n" +
                              out("d_mask.bmp") + "\n");
    EXPECT_FALSE(std::filesystem::exists(out("b.hgl")));
    for (const char* name : {"a.svg", "b.HGL", "c.pdf", "d.gif", "d_mask.bmp"}) {
        EXPECT_GT(std::filesystem::file_size(out(name)), 0u) << name;
    }
}

// A proxy entity whose graphics one byte of damage gave a coordinate of 1e140, 1e183, 1e304 or
// infinity (tests/data/damaged) exports no more than twice the bytes of the undamaged drawing.
TEST_F(Tmexport, AbsurdProxyCoordinatesKeepTheOutputsSmall) {
    auto sizes = [&](const char* drawing) {
        const std::string path = (test::testDataDir() / "damaged" / drawing).string();
        const ExportRun run = tmexport(
            "--size 400x300 " + path + " " + out("a.svg") + " " + out("b.hgl") + " " + out("c.eps"), folder_);
        EXPECT_EQ(run.status, 0) << drawing << ": " << run.errors;
        std::vector<uintmax_t> bytes;
        for (const char* name : {"a.svg", "b.hgl", "c.eps"})
            bytes.push_back(std::filesystem::exists(out(name)) ? std::filesystem::file_size(out(name)) : 0);
        return bytes;
    };
    const std::vector<uintmax_t> sound = sizes("proxy_graphics_2000.dxf");
    for (const char* damaged : {"proxy_mesh_far_2000.dxf", "proxy_polyline_far_2000.dxf",
                                "proxy_circle_far_2000.dxf", "proxy_mesh_infinite_2000.dxf"}) {
        const std::vector<uintmax_t> bytes = sizes(damaged);
        for (size_t i = 0; i < bytes.size(); ++i) {
            EXPECT_GT(bytes[i], 0u) << damaged << " output " << i;
            EXPECT_LE(bytes[i], 2 * sound[i]) << damaged << " output " << i;
        }
    }
}

TEST_F(Tmexport, TheColourModeReachesTheRasters) {
    const ExportRun run = tmexport("--size 64x32 --colour-mode 1 " + fixture("model_lines.dxf") + " " + out("bw.bmp"),
                                   folder_);
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<uint8_t> bytes = test::readFileBytes(out("bw.bmp"));
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_EQ(bytes[28], 1);  // black and white: 1 bit a pixel
}

TEST_F(Tmexport, FailuresSayWhyAndExitNonZero) {
    struct Case {
        const char* name;
        std::string arguments;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"no output", fixture("model_lines.dxf"), 2, "usage: tmexport"},
        {"an unknown extension", fixture("model_lines.dxf") + " " + out("a.txt"), 1, "names no export format"},
        {"a bad size", "--size 0x0 " + fixture("model_lines.dxf") + " " + out("a.svg"), 2, "usage: tmexport"},
        {"print to a raster", "--print " + fixture("model_lines.dxf") + " " + out("a.bmp"), 1, ".pdf files only"},
        {"a missing drawing", out("none.dxf") + " " + out("a.svg"), 1, "none.dxf: "},
        {"an unwritable output", fixture("model_lines.dxf") + " " + out("no/such/folder/a.svg"), 1,
         "cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportRun run = tmexport(c.arguments, folder_);
        EXPECT_TRUE(WIFEXITED(run.status));
        EXPECT_EQ(WEXITSTATUS(run.status), c.exitCode);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "");
    }
    EXPECT_FALSE(std::filesystem::exists(out("a.svg")));
}

// Entities of a class that carries no graphics are told on standard error once for the
// drawing, however many outputs it was exported to; the outputs are written all the same.
TEST_F(Tmexport, EntitiesThatCannotBeDrawnAreToldOnce) {
    const std::string drawing = (test::testDataDir() / "pictures" / "custom_class_2000.dxf").string();
    const ExportRun run = tmexport(drawing + " " + out("a.svg") + " " + out("b.bmp"), folder_);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, out("a.svg") + "\n" + out("b.bmp") + "\n");
    EXPECT_EQ(run.errors, "tmexport: " + drawing +
                              ": left out of the picture: 2 entities of class TMGISLABEL (no stored graphics), 6 "
                              "entities of class TMGISPOINT (no stored graphics)\n");
    // Class names of a drawing in a double-byte code page are told in UTF-8, not as the bytes
    // of its page (GBK: CD BC B5 E3 and B1 EA D7 A2).
    const std::string chinese = (test::testDataDir() / "pictures" / "custom_class_936_2000.dxf").string();
    const ExportRun gbk = tmexport(chinese + " " + out("c.svg"), folder_);
    ASSERT_EQ(gbk.status, 0) << gbk.errors;
    EXPECT_EQ(gbk.errors, "tmexport: " + chinese +
                              ": left out of the picture: 2 entities of class \u6807\u6ce8 (no stored graphics), 6 "
                              "entities of class \u56fe\u70b9 (no stored graphics)\n");
}

// Solids and surfaces of newer files drawn from their modeller data in the bitmap: the SURFACE of
// a 2018 connector's model (its outline fills the picture, zoomed to its extents, where the
// picture was blank), the cubes of another program's ACDSDATA section and the planar and extruded
// surfaces of a 2010 file (their squares put ink into many rows, where the LINE below the cubes
// alone put it into one).
TEST_F(Tmexport, SolidsAndSurfacesOfNewerFilesAreDrawnInTheBitmap) {
    TM_REQUIRE_TOOL("identify");
    TM_REQUIRE_SAMPLES(samples);
    struct Case {
        std::string drawing;
        const char* name;
        double rows, columns;  // the least share of the rows and of the columns that hold ink
    };
    const Case cases[] = {
        {(samples / "extra/customKeyboard__TYPE-CF-16P-OT1.6-L6.5.dwg").string(), "surface.bmp", 0.8, 0.8},
        {(samples / "extra/solids_in_acdsdata_2013.dxf").string(), "cubes.bmp", 0.4, 0.6},
        {(test::testDataDir() / "newer_dxf" / "surfaces_2010.dxf").string(), "surfaces.bmp", 0.4, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportRun run = tmexport("--size 400x300 " + c.drawing + " " + out(c.name), folder_);
        ASSERT_EQ(run.status, 0) << run.errors;
        const std::optional<test::RgbImage> image = test::readWithImageMagick(out(c.name));
        ASSERT_TRUE(image);
        std::vector<bool> rows(size_t(image->height)), columns(size_t(image->width));
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                const size_t at = 3 * (size_t(y) * size_t(image->width) + size_t(x));
                if (image->rgb[at] + image->rgb[at + 1] + image->rgb[at + 2] == 3 * 255) continue;
                rows[size_t(y)] = columns[size_t(x)] = true;
            }
        }
        const auto share = [](const std::vector<bool>& inked) {
            return double(std::count(inked.begin(), inked.end(), true)) / double(inked.size());
        };
        EXPECT_GE(share(rows), c.rows);
        EXPECT_GE(share(columns), c.columns);
    }
}

TEST_F(Tmexport, PrintsThroughThePrintDriverIntoAPdf) {
    TM_REQUIRE_TOOL("qpdf");
    TM_REQUIRE_TOOL("pdftoppm");
    const ExportRun run = tmexport("--print " + fixture("model_lines.dxf") + " " + out("printed.pdf"), folder_);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, out("printed.pdf") + "\n");
    ASSERT_TRUE(test::runCommand("qpdf --check " + test::shellQuote(out("printed.pdf"))));
    ASSERT_TRUE(test::runCommand("pdftoppm -r 50 -png -singlefile " + test::shellQuote(out("printed.pdf")) + " " +
                                 test::shellQuote(out("printed"))));
    const std::optional<test::RgbImage> page = test::readWithImageMagick(out("printed.png"));
    ASSERT_TRUE(page);
    EXPECT_GT(page->width, page->height);  // a wide drawing prints across the page
    size_t ink = 0;
    for (size_t i = 0; i + 2 < page->rgb.size(); i += 3) ink += page->rgb[i] + page->rgb[i + 1] + page->rgb[i + 2] < 300;
    EXPECT_GT(ink, 300u);
}

// --- Pictures in exported images.

using Rgb = std::array<uint8_t, 3>;
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};
constexpr Rgb kCyan{0, 255, 255}, kMagenta{255, 0, 255}, kBlack{0, 0, 0}, kWhite{255, 255, 255};

// Images are white paper with colour 7 drawn black by default, as the program's and every
// vector file; --background gives another ground, and --help names the default.
TEST_F(Tmexport, ImagesAreWhitePaperWithBlackInkByDefault) {
    TM_REQUIRE_TOOL("identify");
    // The number of pixels of each of the two colours in the image.
    const auto count = [&](const std::string& options, const char* name, Rgb paper, Rgb ink) {
        const ExportRun run =
            tmexport(options + "--size 64x48 " + fixture("model_lines.dxf") + " " + out(name), folder_);
        EXPECT_EQ(run.status, 0) << run.errors;
        std::pair<size_t, size_t> counts;
        const std::optional<test::RgbImage> image = test::readWithImageMagick(out(name));
        if (!image) return counts;
        for (size_t i = 0; i + 2 < image->rgb.size(); i += 3) {
            const Rgb pixel{image->rgb[i], image->rgb[i + 1], image->rgb[i + 2]};
            counts.first += pixel == paper;
            counts.second += pixel == ink;
        }
        return counts;
    };
    const auto white = count("", "default.bmp", kWhite, kBlack);
    EXPECT_GT(white.first, 64u * 48u / 2);
    EXPECT_GT(white.second, 10u) << "colour 7 lines drawn black";
    const auto black = count("--background 0 ", "black.bmp", kBlack, kWhite);
    EXPECT_GT(black.first, 64u * 48u / 2);
    EXPECT_GT(black.second, 10u);
    const ExportRun help = tmexport("--help", folder_);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--background N"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("(default 7: white paper"), std::string::npos) << help.output;
}

// Where world points land in an exported image, found from the two marks the fixtures draw in
// colour 7 (`mark`: white on black, black on a file's white paper): one at (-10, -10) (the
// leftmost pixels of that colour) and one ending at `far` (the rightmost).
class ExportedPicture {
public:
    ExportedPicture(test::RgbImage image, double farX, double farY, Rgb mark = kWhite) : image_(std::move(image)) {
        int left = image_.width, right = -1, leftY = 0, rightY = 0;
        for (int y = 0; y < image_.height; ++y)
            for (int x = 0; x < image_.width; ++x) {
                if (at(x, y) != mark) continue;
                if (x < left) left = x, leftY = y;
                if (x > right) right = x, rightY = y;
            }
        scaleX_ = (right - left) / (farX + 10.0);
        scaleY_ = (rightY - leftY) / (farY + 10.0);
        originX_ = left + 10.0 * scaleX_;
        originY_ = leftY + 10.0 * scaleY_;
    }
    Rgb at(int x, int y) const {
        const size_t i = 3 * (size_t(y) * size_t(image_.width) + size_t(x));
        return {image_.rgb[i], image_.rgb[i + 1], image_.rgb[i + 2]};
    }
    // The colour at a world point (y upwards).
    Rgb atWorld(double x, double y) const { return at(int(originX_ + x * scaleX_), int(originY_ + y * scaleY_)); }
    // How many pixels within `radius` of a world point have (near) the colour: each channel
    // within 64, as a reader's smoothing leaves the colours of thin lines.
    int nearWorld(double x, double y, Rgb colour, int radius = 2) const {
        const int cx = int(originX_ + x * scaleX_), cy = int(originY_ + y * scaleY_);
        int count = 0;
        for (int py = cy - radius; py <= cy + radius; ++py)
            for (int px = cx - radius; px <= cx + radius; ++px) {
                if (px < 0 || py < 0 || px >= image_.width || py >= image_.height) continue;
                const Rgb c = at(px, py);
                bool near = true;
                for (size_t i = 0; i < 3; ++i) near = near && std::abs(int(c[i]) - int(colour[i])) <= 64;
                count += near;
            }
        return count;
    }

private:
    test::RgbImage image_;
    double scaleX_ = 1, scaleY_ = 1, originX_ = 0, originY_ = 0;
};

// The colours at the centres of the 4 x 2 pixels of an image 10 units a pixel, inserted at x0.
std::vector<Rgb> imagePixels(const ExportedPicture& picture, double x0) {
    std::vector<Rgb> pixels;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
            pixels.push_back(picture.atWorld(x0 + 10.0 * column + 5.0, 15.0 - 10.0 * row));
    return pixels;
}

TEST_F(Tmexport, AnImageIsExportedWithItsPicturesColoursWhereItLies) {
    TM_REQUIRE_TOOL("identify");
    const std::optional<test::RgbImage> image = exportedImage(fixture("image_bmp.dxf"), "480x240", "image.bmp");
    ASSERT_TRUE(image);
    const ExportedPicture picture(*image, 50.0, 30.0);
    EXPECT_EQ(imagePixels(picture, 0.0),
              (std::vector<Rgb>{kRed, kGreen, kBlue, kYellow, kCyan, kMagenta, kBlack, kWhite}));
    EXPECT_EQ(picture.atWorld(45.0, 10.0), kBlack) << "beside the image";
}

TEST_F(Tmexport, OneBitPicturesShowTheColoursOfTheirTable) {
    TM_REQUIRE_TOOL("identify");
    const std::optional<test::RgbImage> image = exportedImage(fixture("image_twins.dxf"), "800x240", "twins.bmp");
    ASSERT_TRUE(image);
    const ExportedPicture picture(*image, 150.0, 30.0);
    const std::vector<Rgb> expected{kWhite, kBlack, kBlack, kWhite, kBlack, kWhite, kWhite, kBlack};
    EXPECT_EQ(imagePixels(picture, 0.0), expected) << "table [black, white]";
    EXPECT_EQ(imagePixels(picture, 50.0), expected) << "table [white, black], bits inverted";
    EXPECT_EQ(imagePixels(picture, 100.0), expected) << "24 bits";
}

// One palette picture stored with 1, 2, 4 and 8 bits a pixel draws the same checkerboard of red
// and yellow blocks (of 10 x 10 units) in each IMAGE, and a one-colour picture of 1 bit draws in
// its one colour (orange), not black: a PNG's pixels are indices into its palette at any depth.
TEST_F(Tmexport, PalettePngPicturesOfEveryDepthShowTheirPalette) {
    TM_REQUIRE_TOOL("identify");
    const std::optional<test::RgbImage> image =
        exportedImage(fixture("image_png_depths.dxf"), "1040x240", "depths.bmp");
    ASSERT_TRUE(image);
    const ExportedPicture picture(*image, 250.0, 40.0);
    const auto blocks = [&](double x0) {
        std::vector<Rgb> colours;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                colours.push_back(picture.atWorld(x0 + 10.0 * column + 5.0, 25.0 - 10.0 * row));
        return colours;
    };
    std::vector<Rgb> checks;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) checks.push_back((row + column) % 2 ? kYellow : kRed);
    const int depths[] = {1, 2, 4, 8};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(blocks(50.0 * double(i)), checks) << depths[i] << " bits a pixel";
    EXPECT_EQ(blocks(200.0), std::vector<Rgb>(12, Rgb{255, 128, 0})) << "one colour";
}

// A WIPEOUT covers what was drawn before it with the picture's ground and lets what is drawn
// after it show: the red diagonals disappear inside its square, the green line drawn later
// crosses it, in a bitmap (on black), an SVG and a PDF (white paper); its frame shows in its
// colour (blue) only where the drawing's wipeout frame switch is on. A pen plotter cannot
// cover anything: its HP-GL/2 file leaves the wipeout out and says so.
TEST_F(Tmexport, AWipeoutCoversWhatLiesBelowItInEveryPicture) {
    TM_REQUIRE_TOOL("identify");
    TM_REQUIRE_TOOL("rsvg-convert");
    TM_REQUIRE_TOOL("pdftoppm");
    const struct {
        const char* file;
        const char* reader;  // the command that turns the file into out("page.png"), or none
        Rgb ground, mark;
    } outputs[] = {{"w.bmp", nullptr, kBlack, kWhite},
                   {"w.svg", "rsvg-convert -b white -o", kWhite, kBlack},
                   {"w.pdf", "pdftoppm -r 72 -png -singlefile", kWhite, kBlack}};
    for (const char* fixture_ : {"wipeout_2000.dxf", "wipeout_frame_2000.dxf"}) {
        const bool framed = std::string(fixture_) == "wipeout_frame_2000.dxf";
        for (const auto& output : outputs) {
            SCOPED_TRACE(std::string(fixture_) + " as " + output.file);
            const ExportRun run = tmexport("--mask --background 0 --size 480x480 " + fixture(fixture_) + " " +
                                               out(output.file),
                                           folder_);
            ASSERT_EQ(run.status, 0) << run.errors;
            EXPECT_EQ(run.errors, "");
            std::string picture = out(output.file);
            if (output.reader) {
                const std::string page = out("page");
                const std::string target = std::string(output.reader).starts_with("pdftoppm") ? page : page + ".png";
                ASSERT_TRUE(test::runCommand(std::string(output.reader) + " " +
                                             (std::string(output.reader).starts_with("pdftoppm")
                                                  ? test::shellQuote(picture) + " " + test::shellQuote(target)
                                                  : test::shellQuote(target) + " " + test::shellQuote(picture))));
                picture = page + ".png";
            }
            const std::optional<test::RgbImage> image = test::readWithImageMagick(picture);
            ASSERT_TRUE(image);
            const ExportedPicture at(*image, 110.0, 110.0, output.mark);
            constexpr int kAll = 25;  // the pixels within 2 of a point
            EXPECT_GT(at.nearWorld(20.0, 20.0, kRed), 0) << "a diagonal outside the wipeout";
            EXPECT_GT(at.nearWorld(80.0, 20.0, kRed), 0);
            for (const auto& [x, y] : {std::pair{40.0, 40.0}, {60.0, 40.0}, {40.0, 60.0}, {60.0, 60.0}})
                EXPECT_EQ(at.nearWorld(x, y, output.ground), kAll) << "covered at " << x << ", " << y;
            EXPECT_GT(at.nearWorld(35.0, 50.0, kGreen), 0) << "drawn after it";
            EXPECT_GT(at.nearWorld(65.0, 50.0, kGreen), 0);
            for (const auto& [x, y] : {std::pair{30.0, 40.0}, {50.0, 70.0}, {70.0, 60.0}, {45.0, 30.0}}) {
                if (framed) {
                    EXPECT_GT(at.nearWorld(x, y, kBlue), 0) << "its frame at " << x << ", " << y;
                } else {
                    EXPECT_EQ(at.nearWorld(x, y, kBlue), 0) << "no frame at " << x << ", " << y;
                }
            }
            if (output.reader) continue;
            // The bitmap's mask holds no ink where the wipeout covers (white is ink).
            const std::optional<test::RgbImage> maskImage = test::readWithImageMagick(out("w_mask.bmp"));
            ASSERT_TRUE(maskImage);
            const ExportedPicture mask(*maskImage, 110.0, 110.0, kWhite);
            EXPECT_GT(mask.nearWorld(20.0, 20.0, kWhite), 0);
            EXPECT_EQ(mask.nearWorld(40.0, 40.0, kBlack), kAll);
            EXPECT_GT(mask.nearWorld(35.0, 50.0, kWhite), 0);
        }
        const ExportRun plotter = tmexport(fixture(fixture_) + " " + out("w.hgl"), folder_);
        ASSERT_EQ(plotter.status, 0) << plotter.errors;
        EXPECT_EQ(plotter.errors, "tmexport: " + fixture(fixture_) + ": " + out("w.hgl") +
                                      ": left out of the picture: 1 WIPEOUT (this output cannot mask what lies below)\n");
    }
}

// The pixels where two exports differ, and among them those more than two pixels away from
// every place where the colour changes in the reference picture `b` (an edge: a clip
// boundary, a frame or the border of two colours of the picture).
struct PictureDifference {
    size_t differing = 0;
    size_t awayFromEdges = 0;
};

PictureDifference differenceOf(const test::RgbImage& a, const test::RgbImage& b) {
    PictureDifference d;
    const auto rgb = [](const test::RgbImage& image, int x, int y) {
        const size_t i = 3 * (size_t(y) * size_t(image.width) + size_t(x));
        return Rgb{image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
    };
    const auto nearEdge = [&](const test::RgbImage& image, int x, int y) {
        const Rgb centre = rgb(image, x, y);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int u = x + dx, v = y + dy;
                if (u >= 0 && v >= 0 && u < image.width && v < image.height && rgb(image, u, v) != centre) return true;
            }
        return false;
    };
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (rgb(a, x, y) == rgb(b, x, y)) continue;
            ++d.differing;
            if (!nearEdge(b, x, y)) ++d.awayFromEdges;
        }
    return d;
}

// Two IMAGEs cut by their clip boundaries, one by a rectangle, one (turned by 30 degrees) by a
// concave polygon, shown at a little more than half their resolution (as pictures mostly are):
// drawn from the rows display generation sends, and by the program itself from the picture
// (--host-images), the exports are the same picture; they differ only on pixels at edges of
// the picture the program draws, where the two ways round half a pixel apart. (Zoomed in far
// enough that a picture pixel covers a device pixel or more, the rows are drawn as pieces
// below each row's line and cut where that line is: the rows' picture then misses pixels
// inside a turned image and its rows stand out of the clip boundary by up to one picture
// pixel, which the program's own drawing does not.)
TEST_F(Tmexport, ClippedImagesDrawnByTheProgramEqualTheRowsOfDisplayGeneration) {
    TM_REQUIRE_TOOL("identify");
    const std::string drawing = fixture("image_clipped.dxf");
    const ExportRun rows = tmexport("--background 0 --size 160x80 " + drawing + " " + out("rows.bmp"), folder_);
    ASSERT_EQ(rows.status, 0) << rows.errors;
    const ExportRun host =
        tmexport("--host-images --background 0 --size 160x80 " + drawing + " " + out("host.bmp"), folder_);
    ASSERT_EQ(host.status, 0) << host.errors;
    const std::optional<test::RgbImage> fromRows = test::readWithImageMagick(out("rows.bmp"));
    const std::optional<test::RgbImage> fromHost = test::readWithImageMagick(out("host.bmp"));
    ASSERT_TRUE(fromRows && fromHost);
    ASSERT_EQ(fromRows->width, fromHost->width);
    ASSERT_EQ(fromRows->height, fromHost->height);

    for (const auto* image : {&*fromRows, &*fromHost}) {
        const ExportedPicture picture(*image, 110.0, 50.0);
        const char* way = image == &*fromRows ? "rows" : "host";
        // The rectangle keeps x 4..31 and y 3..18 of the first image's 40 x 20.
        EXPECT_EQ(picture.atWorld(8.0, 12.0), kRed) << way;
        EXPECT_EQ(picture.atWorld(15.0, 6.0), kMagenta) << way;
        EXPECT_EQ(picture.atWorld(28.0, 15.0), kBlue) << way;
        EXPECT_EQ(picture.atWorld(2.0, 12.0), kBlack) << way << ": cut off";
        EXPECT_EQ(picture.atWorld(36.0, 12.0), kBlack) << way << ": cut off";
        // The turned image: points of its pixels (1, 0) (green) and (0, 1) (cyan) inside the
        // polygon, and one in the polygon's notch, in pixel coordinates.
        const auto worldOf = [](double column, double row) {
            const double a = 30.0 * 3.14159265358979323846 / 180.0;
            const double along = 10.0 * (column + 0.5), up = 10.0 * (1.5 - row);
            return std::pair{60.0 + along * std::cos(a) - up * std::sin(a), along * std::sin(a) + up * std::cos(a)};
        };
        const auto [gx, gy] = worldOf(0.8, 0.2);
        EXPECT_EQ(picture.atWorld(gx, gy), kGreen) << way;
        const auto [cx, cy] = worldOf(0.2, 1.2);
        EXPECT_EQ(picture.atWorld(cx, cy), kCyan) << way;
        const auto [nx, ny] = worldOf(1.6, 0.2);
        EXPECT_EQ(picture.atWorld(nx, ny), kBlack) << way << ": in the polygon's notch";
    }

    const PictureDifference difference = differenceOf(*fromRows, *fromHost);
    std::printf("pixels that differ: %zu of %d, away from edges: %zu\n", difference.differing,
                fromRows->width * fromRows->height, difference.awayFromEdges);
    EXPECT_EQ(difference.awayFromEdges, 0u);
    EXPECT_LE(difference.differing, 200u);  // 146 of 12,800 when this was written
}

// A DXF drawing with one OLE2FRAME from (0, 20) to (40, 0) holding `object`, and two white
// marks at (-10, -10) and (50, 30).
std::string oleFrameDrawing(const std::vector<uint8_t>& object) {
    std::vector<uint8_t> data(128, 0);
    const double corners[4][3] = {{0, 20, 0}, {40, 20, 0}, {40, 0, 0}, {0, 0, 0}};
    std::memcpy(data.data() + 2, corners, sizeof corners);
    data.insert(data.end(), object.begin(), object.end());
    std::string dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
                      "0\nSECTION\n2\nCLASSES\n0\nCLASS\n1\nOLE2FRAME\n2\nAcDbOle2Frame\n3\nAutoCAD 2000\n90\n0\n"
                      "280\n0\n281\n1\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                      "0\nOLE2FRAME\n5\n40\n100\nAcDbEntity\n8\n0\n100\nAcDbOle2Frame\n70\n2\n3\nPaintbrush Picture\n"
                      "10\n0.0\n20\n20.0\n30\n0.0\n11\n40.0\n21\n0.0\n31\n0.0\n71\n2\n72\n0\n90\n" +
                      std::to_string(data.size()) + "\n";
    static const char* kHex = "0123456789ABCDEF";
    for (size_t at = 0; at < data.size(); at += 127) {
        dxf += "310\n";
        for (size_t i = at; i < std::min(data.size(), at + 127); ++i) {
            dxf += kHex[data[i] >> 4];
            dxf += kHex[data[i] & 15];
        }
        dxf += "\n";
    }
    dxf += "1\nOLE\n0\nLINE\n8\n0\n10\n-10.0\n20\n-10.0\n30\n0.0\n11\n-9.0\n21\n-10.0\n31\n0.0\n"
           "0\nLINE\n8\n0\n10\n50.0\n20\n30.0\n30\n0.0\n11\n49.0\n21\n30.0\n31\n0.0\n0\nENDSEC\n0\nEOF\n";
    return dxf;
}

// A 24-bit ".bmp" file image of 2 x 2 pixels: red, green on top, blue, yellow below.
std::vector<uint8_t> quadrantBmp() {
    const uint8_t rows[16] = {255, 0, 0, 0, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};  // bottom row first
    std::vector<uint8_t> bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0,
                                0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0};
    bmp.resize(54, 0);
    bmp.insert(bmp.end(), rows, rows + 16);
    return bmp;
}

TEST_F(Tmexport, AnEmbeddedPaintingIsExportedInItsFrame) {
    TM_REQUIRE_TOOL("identify");
    std::vector<uint8_t> native = {70, 0, 0, 0};
    const std::vector<uint8_t> bmp = quadrantBmp();
    native.insert(native.end(), bmp.begin(), bmp.end());
    const std::vector<uint8_t> object = test::WriteCompoundFile({{test::StreamName("\x01Ole10Native"), native}}).bytes;
    {
        std::ofstream dxf(out("painting.dxf"), std::ios::binary);
        dxf << oleFrameDrawing(object);
    }
    const std::optional<test::RgbImage> image = exportedImage(out("painting.dxf"), "480x320", "painting.bmp");
    ASSERT_TRUE(image);
    const ExportedPicture picture(*image, 50.0, 30.0);
    EXPECT_EQ(picture.atWorld(10.0, 15.0), kRed);
    EXPECT_EQ(picture.atWorld(30.0, 15.0), kGreen);
    EXPECT_EQ(picture.atWorld(10.0, 5.0), kBlue);
    EXPECT_EQ(picture.atWorld(30.0, 5.0), kYellow);
    EXPECT_EQ(picture.atWorld(45.0, 10.0), kBlack) << "beside the frame";
}

// A metafile over a 100 x 100 window: the left half red, the right half blue.
std::vector<uint8_t> halvesMetafile() {
    test::MetafileWriter w;
    w.window(0, 0, 100, 100)
        .pen(ole::kMetaPenNull, 0, 0)
        .brush(0, 0x0000FF)
        .brush(0, 0xFF0000)
        .select(0)
        .select(1)
        .poly(ole::kMetaPolygon, {0, 0, 50, 0, 50, 100, 0, 100})
        .select(2)
        .poly(ole::kMetaPolygon, {50, 0, 100, 0, 100, 100, 50, 100});
    return w.bytes();
}

// The presentation of an object embedded for a printer carries a target-device block before
// its fixed fields; its picture is shown all the same. A picture size beyond the stream
// shows nothing (and reads nothing past it).
TEST_F(Tmexport, AnEmbeddedPresentationWithATargetDeviceIsShown) {
    TM_REQUIRE_TOOL("identify");
    const std::vector<uint8_t> metafile = halvesMetafile();
    const struct {
        const char* name;
        test::PresentationParts parts;
        bool shown;
    } cases[] = {
        {"targeted", test::PresentationParts(metafile).forDevice(test::PrinterTargetDevice()), true},
        {"oversized",
         test::PresentationParts(metafile).forDevice(test::PrinterTargetDevice()).sizeField(uint32_t(metafile.size() + 1000)),
         false},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> object =
            test::WriteCompoundFile({{test::StreamName("\x02OlePres000"), test::PresentationStream(c.parts)}}).bytes;
        const std::string drawing = out((std::string(c.name) + ".dxf").c_str());
        std::ofstream(drawing, std::ios::binary) << oleFrameDrawing(object);
        const std::optional<test::RgbImage> image =
            exportedImage(drawing, "480x320", (std::string(c.name) + ".bmp").c_str());
        ASSERT_TRUE(image) << c.name;
        const ExportedPicture picture(*image, 50.0, 30.0);
        if (c.shown) {
            EXPECT_EQ(picture.atWorld(10.0, 10.0), kRed) << c.name;
            EXPECT_EQ(picture.atWorld(30.0, 10.0), kBlue) << c.name;
        } else {
            EXPECT_NE(picture.atWorld(10.0, 10.0), kRed) << c.name;
            EXPECT_NE(picture.atWorld(30.0, 10.0), kBlue) << c.name;
        }
    }
}

} // namespace
} // namespace tracemill
