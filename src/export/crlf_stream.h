#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <streambuf>

namespace zyn {

// A stream buffer that passes everything to another one, writing each line feed
// as carriage return and line feed. Output files get the same bytes on every
// platform, whatever the C runtime's text mode would do.
// The converted bytes are collected and reach the other buffer in pieces of up to
// 16 KB: when the collection is full, on a flush, and at the latest when this buffer
// is destroyed.
class CrlfStreamBuf : public std::streambuf {
  public:
    explicit CrlfStreamBuf(std::streambuf* target) : target_(target) {}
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

    std::streambuf* target_;
    std::array<char, 16384> held_{};
    std::size_t heldCount_ = 0;
};

}  // namespace zyn
