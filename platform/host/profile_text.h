// The text of a profile (INI) file, line by line, as the platform's profile calls read and
// change it: "[section]" lines open sections, "key=value" lines are entries, anything else is
// kept but means nothing (a "[" line without a "]" too). A header runs to the line's last "]".
// A zero ends the name or the value it is in; such a line is written back without what follows. Names compare without regard to case; names and values are trimmed
// of blanks, and a value enclosed in matching single or double quotes loses them. Only the
// first section of a name counts, and lines before the first section form the section "".
#pragma once

#include <string>
#include <vector>

namespace host {

class ProfileText {
public:
    explicit ProfileText(const std::string& text);

    // The file's text, lines ended by CR LF.
    std::string Text() const;

    bool HasSection(const std::string& section) const;
    // The value of a key; false when the section or the key is absent.
    bool Find(const std::string& section, const std::string& key, std::string* value) const;
    // The names of all sections, in file order.
    std::vector<std::string> SectionNames() const;
    // The key names of a section, in file order; comment keys (";...") are left out.
    std::vector<std::string> KeyNames(const std::string& section) const;

    // Writes a key, making the section if needed; an existing key keeps its spelling.
    void Set(const std::string& section, const std::string& key, const std::string& value);
    // Both return whether anything was removed.
    bool RemoveKey(const std::string& section, const std::string& key);
    bool RemoveSection(const std::string& section);

private:
    enum class Kind { Other, Section, Entry };
    struct Line {
        std::string text;
        Kind kind = Kind::Other;
        std::string name;
        std::string value;
    };
    static Line Parse(const std::string& text);
    // The lines [first, end) of the first section of that name: first is its header (or 0 for
    // the section "" before any header); false when there is none.
    bool Range(const std::string& section, size_t* first, size_t* end) const;
    size_t FindEntry(const std::string& section, const std::string& key) const;

    std::vector<Line> lines_;
};

} // namespace host
