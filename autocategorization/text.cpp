/*
 * Searches, cuts and rewrites std::string values byte by byte. The functions share no state, so
 * they can be called in any order. Both splitters keep empty pieces, so the position of a word
 * follows from the separators before it. The umlaut rewriting keeps the byte length, so offsets
 * stay the same between its input and its output.
 */
#include "autocategorization/text.h"

namespace autocategorization_manager {

void replace_all(std::string& text, const std::string& what, const std::string& with)
{
    // An empty search text is found at every position, so the loop below would never end.
    if (what.empty())
        return;
    std::string::size_type pos = 0;
    while ((pos = text.find(what, pos)) != std::string::npos) {
        text.replace(pos, what.size(), with);
        // Resumes behind the inserted text, so a replacement that contains the search text is not
        // replaced again: "a" to "aa" turns "ba" into "baa" and stops.
        pos += with.size();
    }
}

std::string replace_all_copy(std::string text, const std::string& what, const std::string& with)
{
    replace_all(text, what, with);
    return text;
}

std::string transliterate(const std::string& text)
{
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (c == 0xC3 && i + 1 < out.size()) {
            const char* repl = nullptr;
            switch (static_cast<unsigned char>(out[i + 1])) {
            case 0xA4: repl = "ae"; break;
            case 0xB6: repl = "oe"; break;
            case 0xBC: repl = "ue"; break;
            case 0x9F: repl = "ss"; break;
            case 0x84: repl = "AE"; break;
            case 0x96: repl = "OE"; break;
            case 0x9C: repl = "UE"; break;
            default: break;
            }
            if (repl) {
                out[i] = repl[0];
                out[i + 1] = repl[1];
            }
            ++i; // the second byte is never a blank candidate of its own
            continue;
        }
        // A UTF-8 no-break space is the pair 0xC2 0xA0 and so becomes two blanks.
        if (c == 0xC2 || c == 0xA0)
            out[i] = ' ';
    }
    return out;
}

static bool is_word_separator(unsigned char c)
{
    switch (c) {
    case ' ': case ':': case ',': case '.': case '*': case '/': case '+': case '-':
    case '_': case '\'': case '\r': case '\n': case '&': case 0xC2: case '"': case '%':
    case '<': case '>': case '(': case ')': case '{': case '}': case '@': case '?':
        return true;
    default:
        return false;
    }
}

// Each separator closes a word, even an empty one: "GAS, KFZ" gives "GAS", "" and "KFZ", and an
// empty text gives one empty word.
std::vector<std::string> split_words(const std::string& text)
{
    std::vector<std::string> words;
    std::string current;
    for (char ch : text) {
        if (is_word_separator(static_cast<unsigned char>(ch))) {
            words.push_back(current);
            current.clear();
        } else {
            current.push_back(ch);
        }
    }
    words.push_back(current);
    return words;
}

std::string to_upper_ascii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool is_space_ascii(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string trim_ascii(const std::string& text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && is_space_ascii(text[b]))
        ++b;
    // For a text of blanks alone b has reached e, so this loop stops at once and the result is
    // empty.
    while (e > b && is_space_ascii(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

// With n separators there are n + 1 pieces, so the result is never empty.
std::vector<std::string> split_at(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (;;) {
        const auto pos = text.find(separator, start);
        if (pos == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

bool starts_with(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool ends_with(const std::string& text, const std::string& suffix)
{
    // The size test comes first because the subtraction would wrap around for a suffix longer than
    // the text.
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace autocategorization_manager
