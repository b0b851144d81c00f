#pragma once
// Byte-wise text helpers of the engine. Upper-casing and trimming are plain ASCII,
// independent of the process locale, so results never depend on the user's settings.
#include <string>
#include <vector>

namespace autocategorization_manager {

void replace_all(std::string& text, const std::string& what, const std::string& with);
std::string replace_all_copy(std::string text, const std::string& what, const std::string& with);
// Rewrites the UTF-8 umlauts two bytes for two bytes; 0xC2 and 0xA0 become blanks.
std::string transliterate(const std::string& text);
std::vector<std::string> split_words(const std::string& text);

std::string to_upper_ascii(std::string text);
bool is_space_ascii(char c);
std::string trim_ascii(const std::string& text);
// Cuts at every occurrence of the separator; empty pieces are kept.
std::vector<std::string> split_at(const std::string& text, char separator);
bool starts_with(const std::string& text, const std::string& prefix);
bool ends_with(const std::string& text, const std::string& suffix);
bool contains(const std::string& text, const std::string& part);

} // namespace autocategorization_manager
