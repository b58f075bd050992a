// The members of CDib that read and write through Qt: a QDataStream (as an archive the image
// is stored in) and Qt's resources.
#include <QDataStream>
#include <algorithm>
#include <QFile>
#include <QString>
#include <vector>

#include "app/image/dib.h"
#include "base/binary_layout.h"
#include "base/bmp_format.h"

namespace tracemill {
namespace {

constexpr size_t kFileHeaderSize = BitmapFileHeaderLayout::kSize;
constexpr uint32_t kChunk = 65536;
// What one image may take from a stream.
constexpr uint64_t kLargestImage = uint64_t(1) << 31;

} // namespace

bool CDib::Serialize(QDataStream& archive, bool storing) {
    if (storing) {
        std::vector<uint8_t> bytes;
        if (!Write(bytes)) return false;
        return archive.writeRawData(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())) ==
               int(bytes.size());
    }
    std::vector<uint8_t> bytes(kFileHeaderSize);
    if (archive.readRawData(reinterpret_cast<char*>(bytes.data()), int(kFileHeaderSize)) != int(kFileHeaderSize))
        return false;
    const BitmapFileHeader header = BitmapFileHeaderLayout::decode(bytes.data());
    if (header.bfType != kBitmapFileType || header.bfSize <= kFileHeaderSize || header.bfSize > kLargestImage)
        return false;
    // The file header's size bounds what is taken; the bytes are read as they come, so a
    // size the stream does not hold allocates no more than the stream gives.
    uint64_t left = header.bfSize - kFileHeaderSize;
    while (left > 0) {
        const uint32_t step = uint32_t(std::min<uint64_t>(left, kChunk));
        const size_t at = bytes.size();
        bytes.resize(at + step);
        const int got = archive.readRawData(reinterpret_cast<char*>(bytes.data() + at), int(step));
        if (got <= 0) {
            bytes.resize(at);
            break;
        }
        bytes.resize(at + size_t(got));
        left -= uint32_t(got);
    }
    return Read(bytes);
}

bool CDib::LoadFromResource(const std::string& resourcePath) {
    QFile resource(QString::fromStdString(resourcePath));
    if (!resource.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = resource.readAll();
    if (bytes.size() < qsizetype(kFileHeaderSize) || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    return CreateFromPackedDib(std::span<const uint8_t>(data + kFileHeaderSize, size_t(bytes.size()) - kFileHeaderSize));
}

} // namespace tracemill
