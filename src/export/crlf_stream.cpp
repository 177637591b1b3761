#include "export/crlf_stream.h"

#include <algorithm>
#include <ios>

namespace zyn {

CrlfStreamBuf::~CrlfStreamBuf() {
    // Nothing can report a failure here; a flush before does.
    drain();
}

bool CrlfStreamBuf::drain() {
    const auto count = static_cast<std::streamsize>(heldCount_);
    heldCount_ = 0;
    return count == 0 || target_->sputn(held_.data(), count) == count;
}

CrlfStreamBuf::int_type CrlfStreamBuf::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    const char c = traits_type::to_char_type(ch);
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
}

std::streamsize CrlfStreamBuf::xsputn(const char* text, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        // A line feed needs room for two bytes.
        if (held_.size() - heldCount_ < 2 && !drain()) return done;
        // Every byte taken fits even if all of them are line feeds. One pass over the
        // bytes beats searching for the line feeds of the short lines written here.
        const std::size_t take =
            std::min(static_cast<std::size_t>(count - done), (held_.size() - heldCount_) / 2);
        const char* from = text + done;
        char* to = held_.data() + heldCount_;
        for (std::size_t i = 0; i < take; ++i) {
            if (from[i] == '\n') *to++ = '\r';
            *to++ = from[i];
        }
        heldCount_ = static_cast<std::size_t>(to - held_.data());
        done += static_cast<std::streamsize>(take);
    }
    return done;
}

int CrlfStreamBuf::sync() {
    return drain() && target_->pubsync() == 0 ? 0 : -1;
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
