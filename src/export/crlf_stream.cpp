/*
 * Widens line feeds while collecting output for another stream buffer. No put area is set, so
 * single characters arrive through overflow and blocks through xsputn, which does the conversion
 * for both. The target must outlive this buffer, whose destructor still writes to it.
 */
#include "export/crlf_stream.h"

#include <algorithm>
#include <cstring>
#include <ios>

namespace zyn {

CrlfStreamBuf::~CrlfStreamBuf() {
    // Nothing can report a failure here; a flush before does.
    drain();
}

bool CrlfStreamBuf::drain() {
    const auto count = static_cast<std::streamsize>(heldCount_);
    // Reset before the write, so a piece the target refuses is not sent again by a later drain.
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
        const char* start = text + done;
        const std::size_t room = held_.size() - heldCount_;
        // One byte of room is held back for the carriage return: with 2 bytes free only 1
        // character is taken, and a line feed there fills both.
        const std::size_t take = std::min(static_cast<std::size_t>(count - done), room - 1);
        const void* found = std::memchr(start, '\n', take);
        const std::size_t run =
            found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - start)
                             : take;
        std::memcpy(held_.data() + heldCount_, start, run);
        heldCount_ += run;
        done += static_cast<std::streamsize>(run);
        if (found != nullptr) {
            held_[heldCount_++] = '\r';
            held_[heldCount_++] = '\n';
            ++done;
        }
    }
    return done;
}

int CrlfStreamBuf::sync() {
    return drain() && target_->pubsync() == 0 ? 0 : -1;
}

}  // namespace zyn
