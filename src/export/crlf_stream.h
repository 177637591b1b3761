#pragma once

#include <array>
#include <cstddef>
#include <fstream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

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

// An output file opened in binary mode (created or truncated) behind a CrlfStreamBuf.
class CrlfOutputFile {
public:
    bool open(const std::string& path);
    bool isOpen() const { return file_.is_open(); }
    std::ostream& stream() { return stream_; }
    // Flushes and closes; true when the file was opened and every write, the flush
    // and the close succeeded.
    bool close();

private:
    std::filebuf file_;
    CrlfStreamBuf crlf_{&file_};
    std::ostream stream_{&crlf_};
};

}  // namespace zyn
