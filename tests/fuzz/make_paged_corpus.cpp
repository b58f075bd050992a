// Writes the seed corpus of the paged DWG container harness: small containers of our test
// writer (compressed and stored sections, a section of several pages, an empty one, a gap in
// the page map). Usage: make_paged_corpus DIR. The files are committed; run it again only when
// the format of the seeds should change.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "dwg_paged_writer.h"

using namespace tracemill;

namespace {

std::vector<uint8_t> patterned(size_t size, uint8_t seed) {
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = uint8_t((i / 7) * seed + (i % 5) + (i >> 9));
    return data;
}

void write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_paged_corpus DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const std::vector<test::PagedTestSection> sections = {
        {"AcDb:Header", patterned(200, 3), true, 0x7400},
        {"AcDb:AcDbObjects", patterned(0x1000 + 77, 5), true, 0x800},
        {"AcDb:Preview", patterned(96, 9), false, 0x80},
        {"AcDb:Empty", {}, true, 0x7400},
    };
    write(dir / "sections.dwg", test::writePagedContainer(sections));
    test::PagedTestOptions gap;
    gap.gapBeforeMaps = true;
    write(dir / "gap.dwg", test::writePagedContainer({sections[0], sections[2]}, gap));
    return 0;
}
