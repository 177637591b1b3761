/*
 * Copies text byte by byte and replaces control characters with visible escapes.
 */
#include "cli/terminal_text.h"

namespace zyn {

namespace {

void appendByteEscape(std::string& out, unsigned char byte) {
    out += "\\x";
    // The high four bits come first: byte 0x1B gives \x1b.
    out.push_back("0123456789abcdef"[byte >> 4]);
    out.push_back("0123456789abcdef"[byte & 15]);
}

}  // namespace

std::string terminalText(std::string_view text, bool keepLineFeeds) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char ch = text[at];
        const auto byte = static_cast<unsigned char>(ch);
        // The mask keeps the top three bits, so it matches second bytes 0x80 to 0x9F. Both bytes
        // are escaped and the index moves past the second. Other bytes from 0x80 up pass
        // unchanged, which keeps UTF-8 letters whole.
        if (byte == 0xC2 && at + 1 < text.size() &&
            (static_cast<unsigned char>(text[at + 1]) & 0xE0) == 0x80) {
            appendByteEscape(out, byte);
            appendByteEscape(out, static_cast<unsigned char>(text[++at]));
        } else if (byte >= 0x20 && byte != 0x7F) {
            out.push_back(ch);
        } else if (ch == '\n') {
            out += keepLineFeeds ? "\n" : "\\n";
        } else if (ch == '\r') {
            out += "\\r";
        } else if (ch == '\t') {
            out += "\\t";
        } else {
            appendByteEscape(out, byte);
        }
    }
    return out;
}

}  // namespace zyn
