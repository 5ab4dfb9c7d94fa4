// The date sort of the .TMP lines into the .TP2 file.
#include "date_sort.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "line_blocks.h"
#include "platform.h"

namespace {

// Lines of a file held for sorting, one after the other in blocks that grow
// to huge pages, as they are read in sorted order, far from the order they
// were filled in. Each line is followed by a CR, which read_line never
// leaves inside a line, so that a line costs one byte more than its
// characters and its place (block and offset, in input order) is all a sort
// entry keeps of it.
class LineStore {
 public:
  std::uint64_t add(std::string_view line) {
    const std::size_t needed = line.size() + 1;
    if (blocks_.empty() || blocks_.back().size - used_ < needed) {
      // A line longer than a block gets a block of its own size.
      const std::size_t grown = blocks_.empty() ? FIRST_BLOCK_SIZE : blocks_.back().size * 2;
      const std::size_t size = std::max(needed, std::min(grown, platform::LARGE_BLOCK_SIZE));
      blocks_.push_back(Block{BlockBytes(platform::allocate_large_block(size)), size});
      used_ = 0;
    }
    char* at = blocks_.back().bytes.get() + used_;
    std::memcpy(at, line.data(), line.size());
    at[line.size()] = CR;
    const std::uint64_t place = (static_cast<std::uint64_t>(blocks_.size() - 1) << 32) | used_;
    used_ += needed;
    return place;
  }
  // Asks for the first bytes of a line to be brought into the cache.
  void prefetch(std::uint64_t place) const {
    const char* start = blocks_[place >> 32].bytes.get() + (place & 0xFFFFFFFF);
    __builtin_prefetch(start);
    __builtin_prefetch(start + 64);
  }
  std::string_view line(std::uint64_t place) const {
    const Block& block = blocks_[place >> 32];
    const std::size_t offset = place & 0xFFFFFFFF;
    const char* start = block.bytes.get() + offset;
    const void* end = std::memchr(start, CR, block.size - offset);
    return std::string_view(start, static_cast<std::size_t>(static_cast<const char*>(end) - start));
  }

 private:
  struct FreeBlock {
    void operator()(char* block) const { platform::free_large_block(block); }
  };
  using BlockBytes = std::unique_ptr<char[], FreeBlock>;
  struct Block {
    BlockBytes bytes;
    std::size_t size;
  };
  static constexpr char CR = '\r';
  // A short file needs no more than this, and no huge page.
  static constexpr std::size_t FIRST_BLOCK_SIZE = 64 * 1024;
  std::vector<Block> blocks_;
  std::size_t used_ = 0;
};

// The sort key: the line from its second character on.
std::string_view sort_key(std::string_view line) { return line.substr(line.empty() ? 0 : 1); }

// A line's place in the store and the first 16 bytes of its key packed into
// 4 bits each, so that most comparisons are one of two integers. The packing
// keeps the byte order, with the end of a short key below every character; it
// covers the 15 characters a .TMP line's date and overflow forms are made of.
// A key with any other byte among its first 16 is marked and compared whole.
struct SortEntry {
  std::uint64_t head;
  std::uint64_t place;  // LineStore place; UNPACKED is set when head is not used
};

constexpr std::size_t PACKED_BYTES = 16;
constexpr std::string_view PACKED_CHARACTERS = " %+-.0123456789";  // in byte order
constexpr std::uint64_t UNPACKED = std::uint64_t{1} << 63;
// How many lines ahead the gathering of sorted lines asks for a line.
constexpr std::size_t PREFETCH_DISTANCE = 16;

// The 4-bit code of each byte: 1 to 15 for the packed characters, -1 for others.
struct PackCodes {
  std::int8_t code[256];
  constexpr PackCodes() : code() {
    for (int i = 0; i < 256; ++i) code[i] = -1;
    for (std::size_t i = 0; i < PACKED_CHARACTERS.size(); ++i) {
      code[static_cast<unsigned char>(PACKED_CHARACTERS[i])] = static_cast<std::int8_t>(i + 1);
    }
  }
};
constexpr PackCodes PACK_CODES;

SortEntry sort_entry(std::string_view key, std::uint64_t place) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < PACKED_BYTES; ++i) {
    int code = 0;
    if (i < key.size()) {
      code = PACK_CODES.code[static_cast<unsigned char>(key[i])];
      if (code < 0) return SortEntry{0, place | UNPACKED};
    }
    head = head << 4 | static_cast<std::uint64_t>(code);
  }
  return SortEntry{head, place};
}

// The sort order: equal packed heads and unpacked keys fall back on the
// whole keys; equal keys keep their input order, so that the order is the
// stable one.
class SortOrder {
 public:
  explicit SortOrder(const LineStore& store) : store_(store) {}
  bool operator()(const SortEntry& a, const SortEntry& b) const {
    if (((a.place | b.place) & UNPACKED) == 0 && a.head != b.head) return a.head < b.head;
    const std::uint64_t placeA = a.place & ~UNPACKED;
    const std::uint64_t placeB = b.place & ~UNPACKED;
    const int order = sort_key(store_.line(placeA)).compare(sort_key(store_.line(placeB)));
    return order != 0 ? order < 0 : placeA < placeB;
  }

 private:
  const LineStore& store_;
};

// Sorts both halves of `entries`, at once when they hold `parallelHalf` lines
// or more, the first on a thread of its own when one can be had. Nothing
// between the start of the thread and the join can throw.
void sort_halves(std::vector<SortEntry>& entries, const SortOrder& before,
                 std::size_t parallelHalf) {
  const auto middle = entries.begin() + static_cast<std::ptrdiff_t>(entries.size() / 2);
  std::thread first;
  if (entries.size() / 2 >= parallelHalf && std::thread::hardware_concurrency() > 1) {
    try {
      first = std::thread([&] { std::sort(entries.begin(), middle, before); });
    } catch (const std::system_error&) {
      // No thread: both halves are sorted here.
    }
  }
  if (!first.joinable()) std::sort(entries.begin(), middle, before);
  std::sort(middle, entries.end(), before);
  if (first.joinable()) first.join();
}

// Merges the two sorted halves of `entries` and writes their lines in that
// order. The lines are gathered in an order unrelated to memory: each is
// asked for from memory a few lines ahead, so that its wait overlaps the
// writing. They are written in blocks, as the lines they are.
void write_merged(const std::vector<SortEntry>& entries, const LineStore& store,
                  const SortOrder& before, OutputChannel& to, std::size_t blockSize) {
  const std::string_view lineEnd = to.line_end();  // `to` is the blocks' from here on
  LineBlocks blocks(to, CodePlace::here(), std::thread::hardware_concurrency() > 1, blockSize);
  const std::size_t half = entries.size() / 2;
  const std::size_t end = entries.size();
  std::size_t a = 0;
  std::size_t b = half;
  while (a < half || b < end) {
    const bool fromFirst = b == end || (a < half && !before(entries[b], entries[a]));
    const std::size_t taken = fromFirst ? a++ : b++;
    if (fromFirst ? a + PREFETCH_DISTANCE < half : b + PREFETCH_DISTANCE < end) {
      store.prefetch(entries[taken + PREFETCH_DISTANCE].place & ~UNPACKED);
    }
    blocks.block() += store.line(entries[taken].place & ~UNPACKED);
    blocks.block() += lineEnd;
    blocks.write_when_full();
  }
  blocks.finish();
}

}  // namespace

void sort_by_date(InputFile& from, OutputChannel& to, std::size_t parallelHalf,
                  std::size_t blockSize) {
  LineStore store;
  std::vector<SortEntry> entries;
  while (!from.at_end()) {
    const std::string_view line = from.read_line_view();
    entries.push_back(sort_entry(sort_key(line), store.add(line)));
  }
  const SortOrder before(store);
  sort_halves(entries, before, parallelHalf);
  write_merged(entries, store, before, to, blockSize);
}
