#include "platform/host/profile_text.h"

#include <strings.h>

namespace host {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string Trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// A zero ends a name or a value as the platform reads a file; what follows it is dropped.
std::string UpToZero(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

bool SameName(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

ProfileText::ProfileText(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines_.push_back(Parse(text.substr(start, end - start)));
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') {
            ++end;
        }
        start = end + 1;
    }
}

ProfileText::Line ProfileText::Parse(const std::string& text) {
    Line line;
    line.text = text;
    std::string trimmed = Trimmed(text);
    bool hasZero = text.find('\0') != std::string::npos;
    // A header runs to the line's last "]"; "[abc" alone is no header.
    size_t close = trimmed.rfind(']');
    if (!trimmed.empty() && trimmed[0] == '[' && close != std::string::npos && close > 0) {
        line.kind = Kind::Section;
        line.name = Trimmed(UpToZero(trimmed.substr(1, close - 1)));
        if (hasZero) {
            line.text = "[" + line.name + "]";
        }
        return line;
    }
    size_t equals = trimmed.find('=');
    if (equals != std::string::npos) {
        line.kind = Kind::Entry;
        line.name = Trimmed(UpToZero(trimmed.substr(0, equals)));
        std::string value = Trimmed(UpToZero(trimmed.substr(equals + 1)));
        if (hasZero) {
            line.text = line.name + "=" + value;
        }
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') &&
            value.back() == value[0]) {
            value = value.substr(1, value.size() - 2);
        }
        line.value = value;
        return line;
    }
    if (hasZero) {
        line.text = UpToZero(text);
    }
    return line;
}

std::string ProfileText::Text() const {
    std::string text;
    for (const Line& line : lines_) {
        text += line.text;
        text += "\r\n";
    }
    return text;
}

bool ProfileText::Range(const std::string& section, size_t* first, size_t* end) const {
    size_t start = std::string::npos;
    if (section.empty()) {
        start = 0; // the lines before the first header
    }
    for (size_t i = 0; i < lines_.size() && start == std::string::npos; ++i) {
        if (lines_[i].kind == Kind::Section && SameName(lines_[i].name, section)) {
            start = i;
        }
    }
    if (start == std::string::npos) {
        return false;
    }
    size_t stop = start + (section.empty() ? 0 : 1);
    while (stop < lines_.size() && lines_[stop].kind != Kind::Section) {
        ++stop;
    }
    *first = start;
    *end = stop;
    return true;
}

size_t ProfileText::FindEntry(const std::string& section, const std::string& key) const {
    size_t first = 0;
    size_t end = 0;
    if (!Range(section, &first, &end)) {
        return std::string::npos;
    }
    for (size_t i = first; i < end; ++i) {
        if (lines_[i].kind == Kind::Entry && SameName(lines_[i].name, key)) {
            return i;
        }
    }
    return std::string::npos;
}

bool ProfileText::HasSection(const std::string& section) const {
    size_t first = 0;
    size_t end = 0;
    return Range(section, &first, &end);
}

bool ProfileText::Find(const std::string& section, const std::string& key,
                       std::string* value) const {
    size_t line = FindEntry(section, key);
    if (line == std::string::npos) {
        return false;
    }
    *value = lines_[line].value;
    return true;
}

std::vector<std::string> ProfileText::SectionNames() const {
    std::vector<std::string> names;
    for (const Line& line : lines_) {
        if (line.kind == Kind::Section) {
            names.push_back(line.name);
        }
    }
    return names;
}

std::vector<std::string> ProfileText::KeyNames(const std::string& section) const {
    std::vector<std::string> names;
    size_t first = 0;
    size_t end = 0;
    if (!Range(section, &first, &end)) {
        return names;
    }
    for (size_t i = first; i < end; ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Entry && !line.name.empty() && line.name[0] != ';') {
            names.push_back(line.name);
        }
    }
    return names;
}

void ProfileText::Set(const std::string& section, const std::string& key,
                      const std::string& value) {
    size_t line = FindEntry(section, key);
    if (line != std::string::npos) {
        lines_[line] = Parse(lines_[line].name + "=" + value);
        return;
    }
    size_t first = 0;
    size_t end = 0;
    if (!Range(section, &first, &end)) {
        lines_.push_back(Parse("[" + section + "]"));
        first = lines_.size() - 1;
        end = lines_.size();
    }
    // A new key goes after the section's last line that is not blank.
    size_t at = end;
    while (at > first + 1 && Trimmed(lines_[at - 1].text).empty()) {
        --at;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Parse(key + "=" + value));
}

bool ProfileText::RemoveKey(const std::string& section, const std::string& key) {
    size_t line = FindEntry(section, key);
    if (line == std::string::npos) {
        return false;
    }
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
    return true;
}

bool ProfileText::RemoveSection(const std::string& section) {
    size_t first = 0;
    size_t end = 0;
    if (!Range(section, &first, &end)) {
        return false;
    }
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(first),
                 lines_.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
}

} // namespace host
