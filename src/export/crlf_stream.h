#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <vector>

namespace zyn {

// A stream buffer that passes everything to another one, writing each line feed
// as carriage return and line feed. Output files get the same bytes on every
// platform, whatever the C runtime's text mode would do.
// The converted bytes are collected and reach the other buffer in pieces of up to
// 64 KB: when the collection is full, on a flush, and at the latest when this buffer
// is destroyed. A file written in place of another is written in those pieces.
class CrlfStreamBuf : public std::streambuf {
  public:
    explicit CrlfStreamBuf(std::streambuf* target) : target_(target), held_(kPieceSize) {}
    ~CrlfStreamBuf() override;
    CrlfStreamBuf(const CrlfStreamBuf&) = delete;
    CrlfStreamBuf& operator=(const CrlfStreamBuf&) = delete;

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    // Passes the collected bytes on; false when the other buffer refuses them.
    bool drain();

    static constexpr std::size_t kPieceSize = 64 * 1024;

    std::streambuf* target_;
    std::vector<char> held_;
    std::size_t heldCount_ = 0;
};

}  // namespace zyn
