#pragma once
// Bounded little-endian reads over a byte block, shared by the version-block readers.
#include <QByteArrayView>

namespace versioninfo {

// Little-endian reads that fail instead of running past the end.
class TReader {
public:
  explicit TReader(QByteArrayView aBytes) : FBytes(aBytes) {}
  bool Has(quint64 aOffset, quint64 aSize) const {
    return aOffset <= quint64(FBytes.size()) && aSize <= quint64(FBytes.size()) - aOffset;
  }
  quint64 Get(quint64 aOffset, int aWidth) const {
    quint64 v = 0;
    for (int i = aWidth - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(FBytes[qsizetype(aOffset) + i]);
    return v;
  }
  QByteArrayView Slice(quint64 aOffset, quint64 aSize) const {
    return FBytes.sliced(qsizetype(aOffset), qsizetype(aSize));
  }

private:
  QByteArrayView FBytes;
};

}  // namespace versioninfo
