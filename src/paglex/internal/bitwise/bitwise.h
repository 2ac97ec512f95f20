// Bit readers and writers, most significant bit first. A reader mixes bit
// and byte reads freely; a window (SubstreamReader) shows a stretch of
// another reader as a stream of its own starting at position 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/result.h"

namespace paglex::internal::bitwise {

// The end of the data; recognised by identity.
inline const common::ErrorId errEOF{"EOF"};
inline const common::ErrorId errInvalidWhence{"reader.Reader.Seek: invalid whence"};
inline const common::ErrorId errNegativePosition{"reader.Reader.Seek: negative position"};
inline const common::ErrorId errSubInvalidWhence{"reader.SubstreamReader.Seek invalid whence"};
inline const common::ErrorId errNilRoot{"root reader is nil"};

class StreamReader {
 public:
  virtual ~StreamReader() = default;
  // Drops the unread bits of the current byte; returns how many.
  virtual std::uint8_t Align() = 0;
  virtual std::int64_t BitPosition() const = 0;
  virtual std::uint64_t Length() const = 0;
  virtual void Mark() = 0;
  virtual common::Result<std::int64_t> Read(std::uint8_t* dst, std::size_t n) = 0;
  virtual common::Result<int> ReadBit() = 0;
  // n from 0 to 255; above 64 the last 64 bits read are kept.
  virtual common::Result<std::uint64_t> ReadBits(std::uint8_t n) = 0;
  virtual common::Result<bool> ReadBool() = 0;
  virtual common::Result<std::uint8_t> ReadByte() = 0;
  virtual common::Result<std::uint32_t> ReadUint32() = 0;
  virtual void Reset() = 0;
  virtual common::Result<std::int64_t> Seek(std::int64_t offset, int whence) = 0;
  virtual std::int64_t StreamPosition() const = 0;
};

// Shared bit logic over a byte source: the subclass fetches whole bytes.
class bitReaderBase : public StreamReader {
 public:
  std::uint8_t Align() override;
  std::int64_t BitPosition() const override;
  common::Result<int> ReadBit() override;
  common::Result<std::uint64_t> ReadBits(std::uint8_t n) override;
  common::Result<bool> ReadBool() override;
  common::Result<std::uint8_t> ReadByte() override;
  common::Result<std::uint32_t> ReadUint32() override;

 protected:
  // The next byte at the byte position, which then moves past it.
  virtual common::Result<std::uint8_t> fetchByte() = 0;
  std::uint8_t currentByte_ = 0;
  std::uint8_t bitsLeft_ = 0;
};

// A reader over bytes in memory. The bytes are viewed; `keepAlive` (may be
// empty) holds their owner for as long as the reader lives.
class Reader final : public bitReaderBase {
 public:
  explicit Reader(common::Bytes data, std::shared_ptr<const void> keepAlive = nullptr)
      : data_(data), keepAlive_(std::move(keepAlive)) {}

  std::uint64_t Length() const override { return data_.size(); }
  void Mark() override;
  common::Result<std::int64_t> Read(std::uint8_t* dst, std::size_t n) override;
  void Reset() override;
  common::Result<std::int64_t> Seek(std::int64_t offset, int whence) override;
  std::int64_t StreamPosition() const override { return position_; }

 private:
  common::Result<std::uint8_t> fetchByte() override;
  common::Bytes data_;
  std::shared_ptr<const void> keepAlive_;
  std::int64_t position_ = 0;
  std::int64_t markPosition_ = 0;
  std::uint8_t markBitsLeft_ = 0;
};

// A window of `length` bytes at `offset` of `source`. Its buffer holds only
// what the source delivers, never the declared length.
class SubstreamReader final : public bitReaderBase {
 public:
  static common::Result<std::unique_ptr<SubstreamReader>> New(std::shared_ptr<StreamReader> source,
                                                              std::uint64_t offset, std::uint64_t length);

  std::uint64_t Length() const override { return length_; }
  void Mark() override;
  common::Result<std::int64_t> Read(std::uint8_t* dst, std::size_t n) override;
  void Reset() override;
  common::Result<std::int64_t> Seek(std::int64_t offset, int whence) override;
  std::int64_t StreamPosition() const override { return static_cast<std::int64_t>(position_); }
  std::size_t BufferedBytes() const { return buffer_.size(); }

 private:
  SubstreamReader(std::shared_ptr<StreamReader> source, std::uint64_t offset, std::uint64_t length)
      : source_(std::move(source)), offset_(offset), length_(length) {}
  common::Result<std::uint8_t> fetchByte() override;
  common::Status fill();

  std::uint64_t position_ = 0;
  std::shared_ptr<StreamReader> source_;
  std::uint64_t offset_;
  std::uint64_t length_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t bufferStart_ = 0;
  std::uint64_t bufferEnd_ = 0;
  std::uint64_t markPosition_ = 0;
  std::uint8_t markBitsLeft_ = 0;
};

// Up to `max` bytes from the reader's position on, read in pieces so that
// memory grows only with the bytes delivered (a window's declared length
// may reach far past its source). The end of the data ends the read.
common::Result<std::vector<std::uint8_t>> ReadAvailable(StreamReader& r, std::uint64_t max);

// Writers.
class BinaryWriter {
 public:
  virtual ~BinaryWriter() = default;
  virtual const std::vector<std::uint8_t>& Data() const = 0;
  virtual void FinishByte() = 0;
  virtual common::Status SkipBits(int n) = 0;
  virtual common::Result<int> Write(common::Bytes bytes) = 0;
  virtual common::Status WriteBit(int bit) = 0;
  virtual common::Result<int> WriteBits(std::uint64_t bits, int n) = 0;
  virtual common::Status WriteByte(std::uint8_t b) = 0;
};

inline const common::ErrorId errBufferTooLarge{"BUFFER too large"};

// A growable writer.
class BufferedWriter final : public BinaryWriter {
 public:
  const std::vector<std::uint8_t>& Data() const override { return data_; }
  std::vector<std::uint8_t> TakeData() { return std::move(data_); }
  void FinishByte() override;
  common::Status SkipBits(int n) override;
  common::Result<int> Write(common::Bytes bytes) override;
  common::Status WriteBit(int bit) override;
  common::Result<int> WriteBits(std::uint64_t bits, int n) override;
  common::Status WriteByte(std::uint8_t b) override;
  // Bytes after the one holding the write position.
  int Len() const;
  void Reset();

 private:
  common::Status ensure(std::uint64_t bytes);
  std::vector<std::uint8_t> data_;
  std::uint8_t bitIndex_ = 0;
  std::int32_t byteIndex_ = 0;
};

inline std::unique_ptr<BufferedWriter> BufferedMSB() { return std::make_unique<BufferedWriter>(); }

// A writer over a caller's zero-filled bytes of fixed length.
class Writer {
 public:
  explicit Writer(std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  common::Status WriteBit(int bit);
  common::Status WriteByte(std::uint8_t b);
  common::Result<int> Write(common::Bytes bytes);

 private:
  std::uint8_t* data_;
  std::size_t size_;
  std::uint8_t bitIndex_ = 0;
  std::int32_t byteIndex_ = 0;
};

}  // namespace paglex::internal::bitwise
