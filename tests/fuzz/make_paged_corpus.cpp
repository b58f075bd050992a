// Writes the seed corpus of the paged DWG container harness: small containers of our test
// writer (compressed and stored sections, a section of several pages, an empty one, a gap in
// the page map). Usage: make_paged_corpus DIR. The files are committed; run it again only when
// the format of the seeds should change.
#include "corpus_seeds.h"
#include "dwg_paged_writer.h"

using namespace tracemill;

namespace {

std::vector<uint8_t> patterned(size_t size, uint8_t seed) {
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = uint8_t((i / 7) * seed + (i % 5) + (i >> 9));
    return data;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<std::filesystem::path> folder = fuzz::seedFolder(argc, argv, "make_paged_corpus");
    if (!folder) return 2;
    const std::filesystem::path& dir = *folder;
    const std::vector<test::PagedTestSection> sections = {
        {"AcDb:Header", patterned(200, 3), true, 0x7400},
        {"AcDb:AcDbObjects", patterned(0x1000 + 77, 5), true, 0x800},
        {"AcDb:Preview", patterned(96, 9), false, 0x80},
        {"AcDb:Empty", {}, true, 0x7400},
    };
    fuzz::writeSeed(dir / "sections.dwg", test::writePagedContainer(sections));
    test::PagedTestOptions gap;
    gap.gapBeforeMaps = true;
    fuzz::writeSeed(dir / "gap.dwg", test::writePagedContainer({sections[0], sections[2]}, gap));
    return 0;
}
