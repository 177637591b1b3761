#include "options/option_tokens.h"

#include <optional>
#include <utility>

namespace zyn {

namespace {

// The next whitespace-separated word, or nothing when the input holds no more.
std::optional<std::string> readWord(std::istream& input) {
    std::streambuf* buffer = input.rdbuf();
    if (buffer == nullptr) {
        return std::nullopt;
    }
    using Traits = std::char_traits<char>;
    Traits::int_type ch = buffer->sgetc();
    while (!Traits::eq_int_type(ch, Traits::eof()) && isOptionBlank(Traits::to_char_type(ch))) {
        ch = buffer->snextc();
    }
    if (Traits::eq_int_type(ch, Traits::eof())) {
        return std::nullopt;
    }
    std::string word;
    while (!Traits::eq_int_type(ch, Traits::eof()) && !isOptionBlank(Traits::to_char_type(ch))) {
        word.push_back(Traits::to_char_type(ch));
        ch = buffer->snextc();
    }
    return word;
}

bool endsWithQuote(const std::string& text) {
    return !text.empty() && text.back() == '"';
}

}  // namespace

bool isOptionBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<std::string> readOptionTokens(std::istream& input) {
    std::vector<std::string> tokens;
    while (std::optional<std::string> word = readWord(input)) {
        if (word->empty() || word->front() != '"') {
            tokens.push_back(std::move(*word));
            continue;
        }
        std::string argument = word->substr(1);
        if (endsWithQuote(argument)) {
            argument.pop_back();
        } else {
            // Words are rejoined with one blank each until a word ends the quote; an
            // unterminated quote takes in everything up to the end of the input.
            while (std::optional<std::string> next = readWord(input)) {
                argument.push_back(' ');
                if (endsWithQuote(*next)) {
                    next->pop_back();
                    argument += *next;
                    break;
                }
                argument += *next;
            }
        }
        tokens.push_back(std::move(argument));
    }
    return tokens;
}

}  // namespace zyn
