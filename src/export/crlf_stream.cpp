#include "export/crlf_stream.h"

#include <cstring>
#include <ios>

namespace zyn {

namespace {

constexpr char kLineEnd[] = "\r\n";

}  // namespace

CrlfStreamBuf::int_type CrlfStreamBuf::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    if (traits_type::to_char_type(ch) == '\n') {
        if (target_->sputn(kLineEnd, 2) != 2) return traits_type::eof();
        return ch;
    }
    return target_->sputc(traits_type::to_char_type(ch));
}

std::streamsize CrlfStreamBuf::xsputn(const char* text, std::streamsize count) {
    // Whole runs between line feeds go to the target in one call each.
    std::streamsize done = 0;
    while (done < count) {
        const char* start = text + done;
        const auto remaining = static_cast<std::size_t>(count - done);
        const void* found = std::memchr(start, '\n', remaining);
        const std::streamsize run = found != nullptr ? static_cast<const char*>(found) - start
                                                     : static_cast<std::streamsize>(remaining);
        if (run > 0) {
            const std::streamsize written = target_->sputn(start, run);
            done += written;
            if (written != run) return done;
        }
        if (found != nullptr) {
            if (target_->sputn(kLineEnd, 2) != 2) return done;
            ++done;
        }
    }
    return done;
}

int CrlfStreamBuf::sync() {
    return target_->pubsync();
}

bool CrlfOutputFile::open(const std::string& path) {
    if (file_.is_open()) file_.close();
    stream_.clear();
    return file_.open(path, std::ios::out | std::ios::binary | std::ios::trunc) != nullptr;
}

bool CrlfOutputFile::close() {
    if (!file_.is_open()) return false;
    stream_.flush();
    const bool written = !stream_.fail();
    const bool closed = file_.close() != nullptr;
    return written && closed;
}

}  // namespace zyn
