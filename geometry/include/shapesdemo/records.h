// kogl::record_array: the growable array in which the triangle lists hold
// their vertex records, a std::vector with an allocator of its own:
//
//   [x] an array of 32 MiB or more asks the system for transparent huge
//       pages (where there is madvise; elsewhere, and where the system says
//       no, it is ordinary memory)
//   [x] a record is destroyed without the virtual call of its destructor: an
//       array element is always exactly of the array's record type, and the
//       records' destructors do nothing
//   [x] a record constructed from kogl::unbuilt is left unbuilt, for a writer
//       that builds every such record in place before anything reads it
//       (the generators size their array once this way, see unbuilt_records)
//
// It behaves as std::vector in every other way: records are appended,
// copied and compared as usual.
//
// What earns it (docs/benchmarks.md, one core): the 2048 x 2048 sphere takes
// 5.8-16.7 ns a record with the advice, 45 ns on fresh 4 KiB pages without
// it; below 32 MiB the C library reuses memory already faulted in, and a
// 16 MiB array placed apart on huge-page boundaries was 1.6 x slower. The
// virtual destructor's check was a tenth of a generator's samples.
#ifndef SHAPESDEMO_RECORDS_H
#define SHAPESDEMO_RECORDS_H

#include <cstddef>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

namespace kogl {

// What a record is constructed from to be left unbuilt. The conversion is
// only declared, never defined: some standard libraries build an array from
// a range only when its element type looks constructible from the range's
// values; record_allocator then builds nothing from it, and any other use
// fails to link.
struct unbuilt_t {
    explicit unbuilt_t() = default;
    template <typename Record>
    operator Record() const noexcept;
};
inline constexpr unbuilt_t unbuilt{};

namespace detail {

// Arrays of at least this many bytes are placed on huge-page boundaries and
// advised to use huge pages. Smaller arrays come from memory the C library
// keeps and reuses, already faulted in: placed apart, a 16 MiB sphere took
// 1.6 times as long, page faults and all. From 32 MiB on, the C library maps
// every array afresh anyway, and with 4 KiB pages a 2048 x 2048 sphere's
// generation was mostly page faults.
constexpr std::size_t huge_array_bytes = std::size_t(32) << 20;
constexpr std::size_t huge_page_bytes = std::size_t(2) << 20;

// True where record arrays are advised to use huge pages.
bool huge_pages_advised() noexcept;
// Asks for huge pages for [p, p + bytes); ignores a refusal.
void advise_huge_pages(void *p, std::size_t bytes) noexcept;

}  // namespace detail

template <typename T>
class record_allocator {
public:
    using value_type = T;

    record_allocator() noexcept = default;
    template <typename U>
    record_allocator(const record_allocator<U> &) noexcept {}

    T *allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= detail::huge_array_bytes && detail::huge_pages_advised()) {
            void *p = ::operator new(bytes, std::align_val_t(detail::huge_page_bytes));
            detail::advise_huge_pages(p, bytes);
            return static_cast<T *>(p);
        }
        return static_cast<T *>(::operator new(bytes));
    }

    void deallocate(T *p, std::size_t n) noexcept {
        if (n * sizeof(T) >= detail::huge_array_bytes && detail::huge_pages_advised())
            ::operator delete(p, std::align_val_t(detail::huge_page_bytes));
        else
            ::operator delete(p);
    }

    template <typename U, typename... Args>
    void construct(U *p, Args &&...args) {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
    template <typename U>
    void construct(U *, unbuilt_t) noexcept {}

    // Not virtual: the element is exactly a U.
    template <typename U>
    void destroy(U *p) noexcept {
        p->U::~U();
    }

    friend bool operator==(const record_allocator &, const record_allocator &) noexcept {
        return true;
    }
    friend bool operator!=(const record_allocator &, const record_allocator &) noexcept {
        return false;
    }
};

template <typename Record>
using record_array = std::vector<Record, record_allocator<Record>>;

// The range of n unbuilt records: record_array<R>(unbuilt_records(n)) is an
// array of exactly n records, allocated once, none of them built yet.
class unbuilt_records {
public:
    class iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = unbuilt_t;
        using difference_type = std::ptrdiff_t;
        using pointer = const unbuilt_t *;
        using reference = unbuilt_t;

        explicit iterator(std::ptrdiff_t k) : k_(k) {}
        unbuilt_t operator*() const { return unbuilt; }
        iterator &operator++() {
            ++k_;
            return *this;
        }
        iterator operator++(int) { return iterator(k_++); }
        iterator &operator+=(std::ptrdiff_t d) {
            k_ += d;
            return *this;
        }
        friend std::ptrdiff_t operator-(iterator a, iterator b) { return a.k_ - b.k_; }
        friend bool operator==(iterator a, iterator b) { return a.k_ == b.k_; }
        friend bool operator!=(iterator a, iterator b) { return a.k_ != b.k_; }

    private:
        std::ptrdiff_t k_;
    };

    explicit unbuilt_records(std::size_t n) : n_(n) {}
    iterator begin() const { return iterator(0); }
    iterator end() const { return iterator(std::ptrdiff_t(n_)); }

private:
    std::size_t n_;
};

}  // namespace kogl

#endif  // SHAPESDEMO_RECORDS_H
