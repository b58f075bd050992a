/*
 * Holds an LWPOLYLINE's vertices in a node-pool buffer laid out in one of two forms: bare Point2
 * values while no vertex has a bulge or width other than +0.0, and whole LwpolylineVertex records
 * after that. whole_ records which form is in use. capacity_ counts elements of that form, and
 * release frees capacity_ times the element size, so the form may change only when the buffer is
 * replaced. The setters, push_back and emplace_back move to the whole form through makeWhole only
 * when it is needed. compact returns to points once every vertex carries only its point.
 */
#include "toolkit/core/lwpolyline_vertices.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "toolkit/core/node_pool.h"

namespace tracemill {
namespace {

// Size and capacity are stored as uint32_t; reshape throws above this limit.
constexpr std::size_t kMaxVertices = (std::size_t(1) << 31) - 1;

// +0.0 alone: a -0.0 keeps the vertex whole, so that it is saved with its sign.
bool isZero(double value) {
    // Compares bits, so -0.0 (sign bit set) and any NaN do not count as zero.
    return std::bit_cast<uint64_t>(value) == 0;
}

// Neither a bulge nor a width other than +0.0.
bool carriesOnlyPoint(const LwpolylineVertex& vertex) {
    return (std::bit_cast<uint64_t>(vertex.bulge) | std::bit_cast<uint64_t>(vertex.startWidth) |
            std::bit_cast<uint64_t>(vertex.endWidth)) == 0;
}

} // namespace

LwpolylineVertices::LwpolylineVertices(const LwpolylineVertices& other) {
    *this = other;
}

LwpolylineVertices::LwpolylineVertices(LwpolylineVertices&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(other.capacity_), whole_(other.whole_) {
    // The source is left with no buffer, no capacity and the points form, so its release frees
    // nothing.
    other.capacity_ = 0;
    other.whole_ = 0;
}

LwpolylineVertices& LwpolylineVertices::operator=(const LwpolylineVertices& other) {
    if (this == &other) return *this;
    // The own buffer is reused only when it is large enough and in the same form; otherwise
    // exactly other.size_ elements are allocated.
    if (capacity_ < other.size_ || whole_ != other.whole_) {
        release();
        whole_ = other.whole_;
        if (other.size_ > 0) {
            data_ = dbNodeAllocate(other.size_ * elementBytes());
            capacity_ = other.size_;
        }
    }
    if (other.size_ > 0) std::memcpy(data_, other.data_, other.size_ * elementBytes());
    size_ = other.size_;
    return *this;
}

LwpolylineVertices& LwpolylineVertices::operator=(LwpolylineVertices&& other) noexcept {
    if (this == &other) return *this;
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = other.capacity_;
    whole_ = other.whole_;
    other.capacity_ = 0;
    other.whole_ = 0;
    return *this;
}

void LwpolylineVertices::release() noexcept {
    // The freed size must match the allocated one: the capacity times the element size of the
    // current form.
    if (data_) dbNodeFree(data_, capacity_ * elementBytes());
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

void LwpolylineVertices::reshape(std::size_t capacity, bool whole) {
    if (capacity > kMaxVertices) throw std::bad_array_new_length();
    // Every caller shown passes a capacity of at least size_, or sets size_ to 0 first, because
    // the first size_ elements are copied across.
    const std::size_t bytes = capacity * (whole ? sizeof(LwpolylineVertex) : sizeof(Point2));
    void* data = capacity > 0 ? dbNodeAllocate(bytes) : nullptr;
    if (whole == bool(whole_)) {
        if (size_ > 0) std::memcpy(data, data_, size_ * elementBytes());
    } else if (whole) {
        auto* to = static_cast<LwpolylineVertex*>(data);
        for (std::size_t i = 0; i < size_; ++i) {
            // Points gaining the whole form get a zero bulge and zero widths.
            to[i] = LwpolylineVertex();
            to[i].point = points()[i];
        }
    } else {
        auto* to = static_cast<Point2*>(data);
        for (std::size_t i = 0; i < size_; ++i)
            to[i] = wholeVertices()[i].point;
    }
    // Saved because release sets size_ to 0.
    const uint32_t size = size_;
    release();
    data_ = data;
    size_ = size;
    capacity_ = uint32_t(capacity);
    whole_ = whole;
}

void LwpolylineVertices::grow() {
    // Capacity doubles with a minimum of 4: 0, 4, 8, 16.
    if (size_ == capacity_) reshape(std::max<std::size_t>(4, std::size_t(capacity_) * 2), whole_);
}

void LwpolylineVertices::setBulge(std::size_t at, double bulge) {
    // A points list already reads as +0.0 bulge, so only another value, -0.0 included, forces the
    // whole form.
    if (!whole_ && isZero(bulge)) return;
    makeWhole()[at].bulge = bulge;
}

void LwpolylineVertices::setWidths(std::size_t at, double startWidth, double endWidth) {
    if (!whole_ && isZero(startWidth) && isZero(endWidth)) return;
    LwpolylineVertex& vertex = makeWhole()[at];
    vertex.startWidth = startWidth;
    vertex.endWidth = endWidth;
}

void LwpolylineVertices::assign(std::size_t count, const LwpolylineVertex& vertex) {
    // The fill vertex picks the form, so filling with a bare point also leaves the whole form.
    // size_ is set to 0 first so that reshape copies nothing.
    const bool whole = !carriesOnlyPoint(vertex);
    size_ = 0;
    if (count > capacity_ || whole != bool(whole_)) reshape(count, whole);
    if (whole) {
        std::fill_n(wholeVertices(), count, vertex);
    } else {
        std::fill_n(points(), count, vertex.point);
    }
    size_ = uint32_t(count);
}

void LwpolylineVertices::push_back(const LwpolylineVertex& vertex) {
    // The switch comes before grow, so any growth happens in the whole form.
    if (!whole_ && !carriesOnlyPoint(vertex)) makeWhole();
    grow();
    if (whole_) {
        wholeVertices()[size_] = vertex;
    } else {
        points()[size_] = vertex.point;
    }
    ++size_;
}

LwpolylineVertex& LwpolylineVertices::emplace_back() {
    // Always the whole form, because the caller receives a full vertex to fill in.
    makeWhole();
    grow();
    LwpolylineVertex& vertex = wholeVertices()[size_];
    vertex = LwpolylineVertex();
    ++size_;
    return vertex;
}

void LwpolylineVertices::reserve(std::size_t count) {
    // An empty list made room for is filled next through vertices handed out to change (as the
    // DXF descriptions fill it), which need the whole form: taken at once.
    if (count > capacity_) reshape(count, whole_ || size_ == 0);
}

void LwpolylineVertices::resize(std::size_t count) {
    reserve(count);
    // New elements start zeroed; shrinking only lowers size_.
    for (std::size_t i = size_; i < count; ++i) {
        if (whole_) {
            wholeVertices()[i] = LwpolylineVertex();
        } else {
            points()[i] = Point2();
        }
    }
    size_ = uint32_t(count);
}

void LwpolylineVertices::compact() noexcept {
    // A points list with no spare room, or a whole list in which any vertex carries more than its
    // point, is left unchanged.
    if (!whole_ && capacity_ == size_) return;
    if (whole_ && !std::all_of(wholeVertices(), wholeVertices() + size_, carriesOnlyPoint)) return;
    // Try-allocate keeps this noexcept; the result's capacity equals its size.
    void* data = size_ > 0 ? dbNodeTryAllocate(size_ * sizeof(Point2)) : nullptr;
    if (size_ > 0 && !data) return; // kept as it is
    for (std::size_t i = 0; i < size_; ++i)
        static_cast<Point2*>(data)[i] = point(i);
    const uint32_t size = size_;
    release();
    data_ = data;
    size_ = size;
    capacity_ = size;
    whole_ = 0;
}

bool operator==(const LwpolylineVertices& a, const LwpolylineVertices& b) {
    // Elements are compared through operator[], not byte by byte, so the two forms are not
    // compared as raw memory.
    if (a.size_ != b.size_) return false;
    for (std::size_t i = 0; i < a.size_; ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

} // namespace tracemill
