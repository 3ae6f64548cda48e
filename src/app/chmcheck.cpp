#include "app/chmcheck.h"

#include <QFile>
#include <QtEndian>
#include <utility>
#include <vector>

namespace pf16::app {

namespace {

// File header ("ITSF"), directory header ("ITSP") and chunk headers.
constexpr qint64 kFileHeaderV2 = 0x58;
constexpr qint64 kFileHeaderV3 = 0x60;
constexpr qint64 kDirectoryHeader = 0x54;
constexpr qint64 kListingHeader = 0x14;  // "PMGL"
constexpr qint64 kIndexHeader = 0x08;    // "PMGI"
// chmlib reads a chunk into one buffer and a name into one of this size.
constexpr quint32 kMaxChunk = 1u << 20;
constexpr quint64 kMaxName = 512;
// LZX: frames of 32 KiB, windows of 32 KiB to 2 MiB.
constexpr quint64 kFrame = 0x8000;
constexpr qint64 kMinControlData = 0x18;
constexpr qint64 kMaxControlData = 0x100;
constexpr qint64 kResetTableHeader = 0x28;

const QByteArray kContent = "::DataSpace/Storage/MSCompressed/Content";
const QByteArray kControlData = "::DataSpace/Storage/MSCompressed/ControlData";
const QByteArray kResetTable =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
    "InstanceData/ResetTable";

// Bytes read at offsets checked by the caller.
struct Bytes {
  QByteArrayView b;
  quint32 u32(qint64 at) const { return qFromLittleEndian<quint32>(b.data() + at); }
  qint32 i32(qint64 at) const { return qFromLittleEndian<qint32>(b.data() + at); }
  quint64 u64(qint64 at) const { return qFromLittleEndian<quint64>(b.data() + at); }
  bool tag(qint64 at, const char* t) const { return b.sliced(at, 4) == QByteArrayView(t, 4); }
};

// A variable-length number of a directory entry: 7 bits a byte, high bit
// set on all bytes but the last.
bool readNumber(QByteArrayView chunk, qint64& at, qint64 end, quint64& value) {
  value = 0;
  for (int n = 0; n < 9 && at < end; ++n) {
    const auto c = quint8(chunk[at++]);
    value = (value << 7) | (c & 0x7f);
    if (!(c & 0x80)) return true;
  }
  return false;
}

bool readName(QByteArrayView chunk, qint64& at, qint64 end, QByteArrayView& name) {
  quint64 length = 0;
  if (!readNumber(chunk, at, end, length) || length > kMaxName || qint64(length) > end - at)
    return false;
  name = chunk.sliced(at, qint64(length));
  at += qint64(length);
  return true;
}

struct Object {
  QByteArrayView name;
  quint64 section, offset, length;
};

// Whether the range [offset, offset + length) lies within size.
bool within(quint64 offset, quint64 length, quint64 size) {
  return offset <= size && length <= size - offset;
}

// Follows the links from start with next(); false when a link leaves the
// range or comes back to a chunk already passed.
template <class Next>
bool chainEnds(qint32 start, quint32 count, Next next) {
  std::vector<bool> seen(count, false);
  for (qint32 c = start; c != -1; c = next(c)) {
    if (c < 0 || quint32(c) >= count || seen[size_t(c)]) return false;
    seen[size_t(c)] = true;
  }
  return true;
}

class Checker {
 public:
  explicit Checker(QByteArrayView file) : f_{file}, size_(file.size()) {}

  bool run() {
    return readFileHeader() && readDirectoryHeader() && readChunks() && listingChainEnds() &&
           indexTreeHasNoLoop() && objectsInside();
  }

 private:
  bool readFileHeader() {
    if (size_ < kFileHeaderV2 || !f_.tag(0, "ITSF")) return false;
    const quint32 version = f_.u32(4);
    const qint64 header = version == 3 ? kFileHeaderV3 : version == 2 ? kFileHeaderV2 : 0;
    if (header == 0 || f_.u32(8) != quint32(header) || size_ < header) return false;
    dirOffset_ = f_.u64(0x48);
    dirLength_ = f_.u64(0x50);
    if (!within(dirOffset_, dirLength_, quint64(size_))) return false;
    dataOffset_ = version == 3 ? f_.u64(0x58) : dirOffset_ + dirLength_;
    return dataOffset_ <= quint64(size_);
  }

  bool readDirectoryHeader() {
    if (dirLength_ < quint64(kDirectoryHeader)) return false;
    const qint64 d = qint64(dirOffset_);
    if (!f_.tag(d, "ITSP") || f_.i32(d + 4) != 1 || f_.i32(d + 8) != kDirectoryHeader)
      return false;
    chunkSize_ = f_.u32(d + 0x10);
    indexRoot_ = f_.i32(d + 0x1c);
    indexHead_ = f_.i32(d + 0x20);
    chunkCount_ = f_.u32(d + 0x2c);
    if (chunkSize_ < quint32(kListingHeader) || chunkSize_ > kMaxChunk) return false;
    if (chunkCount_ == 0 || chunkCount_ > (dirLength_ - kDirectoryHeader) / chunkSize_)
      return false;
    if (indexHead_ < 0 || quint32(indexHead_) >= chunkCount_) return false;
    // chmlib starts a search at the first listing chunk when there is no index.
    if (indexRoot_ < 0) indexRoot_ = indexHead_;
    return quint32(indexRoot_) < chunkCount_;
  }

  QByteArrayView chunk(quint32 c) const {
    return f_.b.sliced(qint64(dirOffset_) + kDirectoryHeader + qint64(c) * chunkSize_,
                       chunkSize_);
  }

  // Every chunk is a listing or an index chunk whose entries lie within it.
  bool readChunks() {
    next_.assign(chunkCount_, -1);
    children_.assign(chunkCount_, {});
    listing_.assign(chunkCount_, false);
    for (quint32 c = 0; c < chunkCount_; ++c) {
      const QByteArrayView b = chunk(c);
      const Bytes h{b};
      const bool listing = h.tag(0, "PMGL");
      if (!listing && !h.tag(0, "PMGI")) return false;
      const qint64 header = listing ? kListingHeader : kIndexHeader;
      const quint32 freeSpace = h.u32(4);
      if (freeSpace > chunkSize_ - header) return false;
      const qint64 end = chunkSize_ - freeSpace;
      listing_[c] = listing;
      if (listing) {
        const qint32 prev = h.i32(0x0c), next = h.i32(0x10);
        for (qint32 link : {prev, next})
          if (link < -1 || (link >= 0 && quint32(link) >= chunkCount_)) return false;
        next_[c] = next;
      }
      for (qint64 at = header; at < end;) {
        QByteArrayView name;
        if (!readName(b, at, end, name)) return false;
        if (listing) {
          Object o{name, 0, 0, 0};
          if (!readNumber(b, at, end, o.section) || !readNumber(b, at, end, o.offset) ||
              !readNumber(b, at, end, o.length))
            return false;
          objects_.push_back(o);
        } else {
          quint64 child = 0;
          if (!readNumber(b, at, end, child) || child >= chunkCount_) return false;
          children_[c].push_back(quint32(child));
        }
      }
    }
    return true;
  }

  // The listing chunks, from the first, end; each link leads to a listing chunk.
  bool listingChainEnds() {
    bool listingsOnly = true;
    const bool ends = chainEnds(indexHead_, chunkCount_, [&](qint32 c) {
      listingsOnly = listingsOnly && listing_[size_t(c)];
      return next_[size_t(c)];
    });
    return ends && listingsOnly;
  }

  // No path of index chunks from the root comes back to a chunk on it.
  bool indexTreeHasNoLoop() {
    enum State : quint8 { Unseen, OnPath, Done };
    std::vector<State> state(chunkCount_, Unseen);
    std::vector<std::pair<quint32, size_t>> path{{quint32(indexRoot_), 0}};
    state[size_t(indexRoot_)] = OnPath;
    while (!path.empty()) {
      auto& [c, i] = path.back();
      if (i == children_[c].size()) {
        state[c] = Done;
        path.pop_back();
        continue;
      }
      const quint32 child = children_[c][i++];
      if (state[child] == OnPath) return false;
      if (state[child] == Unseen) {
        state[child] = OnPath;
        path.push_back({child, 0});
      }
    }
    return true;
  }

  const Object* find(const QByteArray& name) const {
    for (const Object& o : objects_)
      if (o.name.compare(QByteArrayView(name), Qt::CaseInsensitive) == 0) return &o;
    return nullptr;
  }

  // Objects of the uncompressed section lie within the file, objects of the
  // compressed one within its expanded length, and the compression tables
  // agree with each other.
  bool objectsInside() {
    const quint64 data = quint64(size_) - dataOffset_;
    for (const Object& o : objects_)
      if (o.section == 0 && !within(o.offset, o.length, data)) return false;
    const Object* content = find(kContent);
    const Object* control = find(kControlData);
    const Object* reset = find(kResetTable);
    // Without all three, or with one of them compressed itself, chmlib reads
    // nothing of the compressed section; otherwise it reads all three from
    // the uncompressed one.
    if (!content || !control || !reset || content->section == 1 || control->section == 1 ||
        reset->section == 1)
      return true;
    if (content->section != 0 || control->section != 0 || reset->section != 0) return false;
    quint64 expanded = 0;
    if (!compressionSound(*content, *control, *reset, expanded)) return false;
    for (const Object& o : objects_)
      if (o.section == 1 && !within(o.offset, o.length, expanded)) return false;
    return true;
  }

  bool compressionSound(const Object& content, const Object& control, const Object& reset,
                        quint64& expanded) const {
    const qint64 base = qint64(dataOffset_);
    // LZXC control data: size, "LZXC", version, reset interval, window
    // size, windows per reset; version 2 counts in frames.
    if (control.length < quint64(kMinControlData) || control.length > quint64(kMaxControlData))
      return false;
    const qint64 cd = base + qint64(control.offset);
    if (!f_.tag(cd + 4, "LZXC")) return false;
    const quint32 version = f_.u32(cd + 8);
    if (version != 1 && version != 2) return false;
    quint64 interval = f_.u32(cd + 12), window = f_.u32(cd + 16);
    const quint64 windowsPerReset = f_.u32(cd + 20);
    if (version == 2) {
      interval *= kFrame;
      window *= kFrame;
    }
    const bool windowOk = window >= kFrame && window <= 64 * kFrame && (window & (window - 1)) == 0;
    if (!windowOk || interval == 0 || interval % (window / 2) != 0 || interval > 0xffffffffu)
      return false;
    const quint64 resetBlocks = interval / (window / 2) * windowsPerReset;
    if (resetBlocks == 0 || resetBlocks > 0xffffffffu) return false;

    // Reset table: version, block count, entry size, table offset,
    // expanded length, compressed length, block length; then one offset
    // into the compressed data for each block.
    if (reset.length < quint64(kResetTableHeader)) return false;
    const qint64 rt = base + qint64(reset.offset);
    const quint64 blocks = f_.u32(rt + 4), tableOffset = f_.u32(rt + 12);
    expanded = f_.u64(rt + 16);
    const quint64 compressed = f_.u64(rt + 24), blockLength = f_.u64(rt + 32);
    if (f_.u32(rt) != 2 || blockLength != kFrame || compressed > content.length) return false;
    if (!within(tableOffset, blocks * 8, reset.length) || blocks > reset.length / 8) return false;
    if ((expanded + blockLength - 1) / blockLength > blocks) return false;
    quint64 previous = 0;
    for (quint64 i = 0; i < blocks; ++i) {
      const quint64 at = f_.u64(rt + qint64(tableOffset + i * 8));
      if (at < previous || at > compressed) return false;
      previous = at;
    }
    return true;
  }

  Bytes f_;
  qint64 size_;
  quint64 dirOffset_ = 0, dirLength_ = 0, dataOffset_ = 0;
  quint32 chunkSize_ = 0, chunkCount_ = 0;
  qint32 indexRoot_ = -1, indexHead_ = -1;
  std::vector<qint32> next_;
  std::vector<std::vector<quint32>> children_;
  std::vector<bool> listing_;
  std::vector<Object> objects_;
};

}  // namespace

bool isSoundChm(QByteArrayView file) { return Checker(file).run(); }

bool isSoundChmFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const qint64 size = f.size();
  if (size <= 0) return false;
  const uchar* mapped = f.map(0, size);
  if (mapped) return isSoundChm(QByteArrayView(mapped, size));
  return isSoundChm(f.readAll());
}

}  // namespace pf16::app
