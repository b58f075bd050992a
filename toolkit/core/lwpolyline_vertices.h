// The vertices of a lightweight polyline, stored by what they carry: most polylines have
// neither bulges nor widths, and their vertices are kept as bare points (16 bytes a vertex);
// a polyline with a bulge or a width other than 0 keeps each vertex whole (40 bytes).
//
// Reading never changes the form. Setting a bulge or a width other than 0 through setBulge or
// setWidths turns the points into whole vertices; so does any access that hands out a vertex
// to change (the non-const operator[], back, emplace_back), as the caller may change any of
// its members. `compact` goes back to bare points when every bulge and width is 0 (+0.0: a
// -0.0 is kept as it is); records are compacted as they are stored in a drawing. The arrays
// come from the node pools, as the records holding them do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "toolkit/core/geometry_lists.h"
#include "toolkit/core/point.h"

namespace tracemill {

class LwpolylineVertices {
  public:
    using value_type = LwpolylineVertex;
    using size_type = std::size_t;

    // Walks the vertices, handing each out as a value.
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = LwpolylineVertex;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = LwpolylineVertex;

        const_iterator() = default;
        const_iterator(const LwpolylineVertices* list, std::size_t at) : list_(list), at_(at) {}
        LwpolylineVertex operator*() const { return (*list_)[at_]; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++at_;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.at_ == b.at_; }

      private:
        const LwpolylineVertices* list_ = nullptr;
        std::size_t at_ = 0;
    };
    using iterator = const_iterator;

    LwpolylineVertices() = default;
    LwpolylineVertices(std::initializer_list<LwpolylineVertex> vertices) {
        assign(vertices.begin(), vertices.end());
    }
    LwpolylineVertices(const LwpolylineVertices& other);
    LwpolylineVertices(LwpolylineVertices&& other) noexcept;
    LwpolylineVertices& operator=(const LwpolylineVertices& other);
    LwpolylineVertices& operator=(LwpolylineVertices&& other) noexcept;
    LwpolylineVertices& operator=(std::initializer_list<LwpolylineVertex> vertices) {
        assign(vertices.begin(), vertices.end());
        return *this;
    }
    ~LwpolylineVertices() { release(); }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    // Whether the vertices are kept whole (bulges and widths beside the points).
    bool whole() const { return whole_; }

    LwpolylineVertex operator[](std::size_t at) const {
        if (whole_) return wholeVertices()[at];
        LwpolylineVertex vertex;
        vertex.point = points()[at];
        return vertex;
    }
    LwpolylineVertex front() const { return (*this)[0]; }
    LwpolylineVertex back() const { return (*this)[size_ - 1]; }
    // A vertex to change: the vertices are kept whole from now on.
    LwpolylineVertex& operator[](std::size_t at) { return makeWhole()[at]; }
    LwpolylineVertex& back() { return makeWhole()[size_ - 1]; }

    // A vertex's point to change, in either form.
    Point2& point(std::size_t at) { return whole_ ? wholeVertices()[at].point : points()[at]; }
    const Point2& point(std::size_t at) const { return whole_ ? wholeVertices()[at].point : points()[at]; }
    double bulge(std::size_t at) const { return whole_ ? wholeVertices()[at].bulge : 0.0; }
    double startWidth(std::size_t at) const { return whole_ ? wholeVertices()[at].startWidth : 0.0; }
    double endWidth(std::size_t at) const { return whole_ ? wholeVertices()[at].endWidth : 0.0; }
    void setBulge(std::size_t at, double bulge);
    void setWidths(std::size_t at, double startWidth, double endWidth);

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }

    // `count` copies of the vertex; bare points when its bulge and widths are 0.
    void assign(std::size_t count, const LwpolylineVertex& vertex);
    template <class Iterator> void assign(Iterator first, Iterator last) {
        clear();
        for (; first != last; ++first)
            push_back(*first);
    }
    void push_back(const LwpolylineVertex& vertex);
    LwpolylineVertex& emplace_back();
    // Room for `count` vertices; an empty list takes it for whole vertices.
    void reserve(std::size_t count);
    void resize(std::size_t count);
    void clear() { size_ = 0; }
    // Bare points in an array of their number when no vertex has a bulge or a width other than
    // +0.0; nothing changes when memory is exhausted.
    void compact() noexcept;

    friend bool operator==(const LwpolylineVertices& a, const LwpolylineVertices& b);

  private:
    Point2* points() const { return static_cast<Point2*>(data_); }
    LwpolylineVertex* wholeVertices() const { return static_cast<LwpolylineVertex*>(data_); }
    std::size_t elementBytes() const { return whole_ ? sizeof(LwpolylineVertex) : sizeof(Point2); }
    // Moves the vertices into an array of `capacity` in the given form.
    void reshape(std::size_t capacity, bool whole);
    LwpolylineVertex* makeWhole() {
        if (!whole_) reshape(capacity_, true);
        return wholeVertices();
    }
    void grow();
    void release() noexcept;

    void* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ : 31 = 0;
    uint32_t whole_ : 1 = 0;
};

} // namespace tracemill
