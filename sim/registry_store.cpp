/*
 * Keeps a registry tree in memory and turns it into REGEDIT4 text and back. Full-path calls
 * resolve the first name to a root through RootByName, walk the remaining names, and leave missing
 * ones to CreateBelow, which checks the path before AddChild links new keys in. Incoming text
 * passes through ParseText twice: once without a receiver to check it, then with a StoreReceiver
 * that calls the store's own Create, DeleteKey and value methods. Outgoing text is built root by
 * root by WriteTree. One recursive lock guards the tree, because these calls nest; Discard empties
 * what leaves it.
 */
#include "sim/registry_store.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "sim/atomic_write.h"
#include "sim/no_case.h"

namespace sim {
namespace {

// These types have a notation of their own in the text: quoted text, hex: and dword:. Other types,
// and data that does not fit its notation, go out as hex(type): instead.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;
// An alias, not a tree: RootByName sends it to kClassesPath, so both spellings reach the same keys
// and the text is written under the second one.
constexpr const char* kClassesRoot = "HKEY_CLASSES_ROOT";
constexpr const char* kClassesPath = "HKEY_LOCAL_MACHINE\\Software\\Classes";
constexpr uint32_t kClassesDepth = 2; // Software\Classes below HKEY_LOCAL_MACHINE
// MakeRoots gives each name here its own tree, and the order here is the order of the roots in
// written text.
constexpr const char* kRootNames[] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_USERS",
                                      "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};

// Calls each(name) for the names of a backslash-separated path; empty names are skipped.
// Stops early when each returns false, and returns whether it went through.
template <typename Each> bool ForEachName(std::string_view path, Each each) {
    size_t start = 0;
    // The bound is <= because start becomes size + 1 after the last name. "A\\B" with a doubled
    // backslash gives A, then an empty stretch that is skipped, then B.
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end > start && !each(path.substr(start, end - start))) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// The first name of a path, and the rest after its backslash.
std::string_view FirstName(std::string_view path, std::string_view* rest) {
    // Leading backslashes are skipped, but just one is taken off after the name, so *rest may
    // begin with more of them; ForEachName passes over those. Both results are views into path and
    // live no longer than its text.
    size_t start = path.find_first_not_of('\\');
    if (start == std::string_view::npos) {
        *rest = {};
        return {};
    }
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) {
        *rest = {};
        return path.substr(start);
    }
    *rest = path.substr(end + 1);
    return path.substr(start, end - start);
}

bool IsRootName(std::string_view name) {
    if (SameNoCase(name, kClassesRoot)) {
        return true;
    }
    return std::any_of(std::begin(kRootNames), std::end(kRootNames),
                       [&](const char* root) { return SameNoCase(name, root); });
}

// A name that REGEDIT4 text cannot carry: a line break ends the line, a zero ends the name.
bool CannotWrite(std::string_view name) {
    // The length 3 is spelled out because a string_view made from the bare literal would stop at
    // the zero and leave it out of the search.
    return name.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Why a full key path is refused, or null when it is fine: an unknown root, a name the limits
// or the text refuse, or too many levels.
const char* PathProblem(std::string_view path) {
    std::string_view rest;
    std::string_view root = FirstName(path, &rest);
    if (!IsRootName(root)) {
        return "unknown root key";
    }
    // Paths below HKEY_CLASSES_ROOT really sit two levels down in HKEY_LOCAL_MACHINE, so the count
    // starts at 2: 510 further names reach level 512 and the 511th is refused. Without this the
    // check would accept a path that CreateBelow then turns down.
    uint32_t depth = SameNoCase(root, kClassesRoot) ? kClassesDepth : 0;
    const char* problem = nullptr;
    ForEachName(rest, [&](std::string_view name) {
        if (!RegistryStore::IsValidKeyName(name)) {
            problem = "key name longer than 255 characters";
        } else if (CannotWrite(name)) {
            problem = "line break or zero in a key name";
        } else if (++depth > RegistryStore::kMaxDepth) {
            problem = "key more than 512 levels deep";
        }
        return problem == nullptr;
    });
    return problem;
}

// Marks a key and its subtree as gone and lets go of their contents, so that handles still
// holding one of them see a deleted key and nothing else. Works level by level with a list of
// its own, so no depth of tree reaches the call stack.
void Discard(RegistryKey& top) {
    std::vector<std::shared_ptr<RegistryKey>> pending;
    auto empty = [&](RegistryKey& key) {
        key.deleted = true;
        key.parent.reset();
        key.values.clear();
        key.valueNameLengths.Clear();
        key.valueDataSizes.Clear();
        // Taking the subkeys out before the key is released means that no key's destructor has
        // children to destroy in turn.
        for (auto& sub : key.subkeys.TakeAll()) {
            pending.push_back(std::move(sub));
        }
    };
    empty(top);
    while (!pending.empty()) {
        std::shared_ptr<RegistryKey> key = std::move(pending.back());
        pending.pop_back();
        empty(*key); // its subkeys move to the list, so it goes here with nothing below it
    }
}

// ---- REGEDIT4 text --------------------------------------------------------------------------

std::string_view Trim(std::string_view text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A hex number of 1 to 8 digits making up the whole text.
bool ParseHexNumber(std::string_view text, uint32_t& number) {
    // Eight hex digits fill 32 bits exactly (ffffffff), so this cap keeps the multiplication below
    // from overflowing. "1f" gives 1 * 16 + 15 = 31. After a bad digit, number holds a partial
    // result, so callers look at the return value first.
    if (text.empty() || text.size() > 8) {
        return false;
    }
    number = 0;
    for (char c : text) {
        int digit = HexDigit(c);
        if (digit < 0) {
            return false;
        }
        number = number * 16 + static_cast<uint32_t>(digit);
    }
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameNoCase(text.substr(0, prefix.size()), prefix);
}

// A quoted text at `pos` with the escapes \\ and \"; `pos` ends past the closing quote.
bool ParseQuoted(std::string_view line, size_t& pos, std::string& out, std::string& problem) {
    ++pos; // the opening quote
    while (pos < line.size()) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\') {
            if (pos + 1 >= line.size()) {
                break;
            }
            char next = line[pos + 1];
            if (next != '\\' && next != '"') {
                problem = std::string("unknown escape \\") + next + " in a quoted text";
                return false;
            }
            out += next;
            pos += 2;
            continue;
        }
        out += c;
        ++pos;
    }
    problem = "quoted text without its closing quote";
    return false;
}

// Comma-separated bytes of one or two hex digits; an empty list is no bytes.
bool ParseHexBytes(std::string_view list, std::vector<uint8_t>& bytes, std::string& problem) {
    list = Trim(list);
    if (list.empty()) {
        return true;
    }
    // Checked here, after continued lines have been joined: a comma before a continuation
    // backslash is normal, while one at the end of the whole list has no byte after it.
    if (list.back() == ',') {
        problem = "hex list ends with a comma";
        return false;
    }
    // A byte usually takes two digits and a comma: "01,02,03" has 8 characters and reserves 8 / 3
    // + 1 = 3.
    bytes.reserve(list.size() / 3 + 1);
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string_view::npos) {
            comma = list.size();
        }
        std::string_view byte = Trim(list.substr(start, comma - start));
        uint32_t number = 0;
        // An empty piece, as between the commas of "1,,2", is refused too, because ParseHexNumber
        // does not take an empty text.
        if (byte.size() > 2 || !ParseHexNumber(byte, number)) {
            problem = "bad hex byte '" + std::string(byte) + "'";
            return false;
        }
        bytes.push_back(static_cast<uint8_t>(number));
        start = comma + 1;
    }
    return true;
}

// Picks the form by its opening characters and fills type and data. Callers pass an empty data
// vector, since the hex forms append to it. text arrives trimmed and starts right after the equals
// sign.
bool ParseData(std::string_view text, uint32_t& type, std::vector<uint8_t>& data,
               std::string& problem) {
    if (!text.empty() && text[0] == '"') {
        size_t pos = 0;
        std::string value;
        if (!ParseQuoted(text, pos, value, problem)) {
            return false;
        }
        if (!Trim(text.substr(pos)).empty()) {
            problem = "unexpected text after the quoted text";
            return false;
        }
        type = kRegSz;
        data.assign(value.begin(), value.end());
        // The stored string carries its terminator, which the text does not show: "AB" becomes the
        // bytes 41 42 00. WriteValue takes the zero off again.
        data.push_back(0);
        return true;
    }
    if (StartsWithNoCase(text, "dword:")) {
        uint32_t number = 0;
        if (!ParseHexNumber(Trim(text.substr(6)), number)) {
            problem = "dword needs 1 to 8 hex digits";
            return false;
        }
        type = kRegDword;
        data.resize(4);
        for (int i = 0; i < 4; ++i) {
            // Lowest byte first, the order WriteValue reads back: dword:0000002a becomes 2a 00 00
            // 00.
            data[i] = static_cast<uint8_t>(number >> (8 * i));
        }
        return true;
    }
    if (StartsWithNoCase(text, "hex:")) {
        type = kRegBinary;
        return ParseHexBytes(text.substr(4), data, problem);
    }
    if (StartsWithNoCase(text, "hex(")) {
        size_t close = text.find(')');
        // For "hex(7):00" the closing bracket is at 5, so the type is the one character from 4,
        // the colon is expected at 6 and the bytes start at 7. The size test comes before the look
        // at the character after the bracket, which may not exist.
        if (close == std::string_view::npos || !ParseHexNumber(text.substr(4, close - 4), type) ||
            close + 1 >= text.size() || text[close + 1] != ':') {
            problem = "hex(type): needs a hex type number and a colon";
            return false;
        }
        return ParseHexBytes(text.substr(close + 2), data, problem);
    }
    problem = "unknown value data '" + std::string(text.substr(0, 40)) + "'";
    return false;
}

// What a text asks of the store, section by section. The parser checks the whole text first
// with no receiver, and only a text found good is read again into the store.
class ImportReceiver {
public:
    virtual ~ImportReceiver() = default;
    virtual void Section(std::string_view path, bool remove) = 0;
    virtual void Value(const std::string& name, uint32_t type, std::vector<uint8_t> data) = 0;
    virtual void RemoveValue(const std::string& name) = 0;
};

// Reads REGEDIT4 text line by line from the text itself; only a line that goes on over a
// backslash is put together in a buffer.
bool ParseText(std::string_view text, ImportReceiver* receiver, std::string* error) {
    size_t lineNumber = 0; // of the logical line being read, counted from 1
    size_t nextLine = 0;   // number of the next physical line, counted from 0
    size_t pos = 0;
    auto fail = [&](const std::string& problem) {
        if (error) {
            *error = "line " + std::to_string(lineNumber) + ": " + problem;
        }
        return false;
    };
    // The next physical line without its line break; false at the end of the text.
    auto readLine = [&](std::string_view& line) {
        // A line break at the very end of the text does not yield another empty line, because pos
        // then equals the size.
        if (pos >= text.size()) {
            return false;
        }
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        pos = end + 1;
        ++nextLine;
        return true;
    };

    std::string_view physical;
    bool found = false;
    // Blank lines may come before the header, but a comment may not: the first line with content
    // has to be the header itself.
    while ((found = readLine(physical)) && Trim(physical).empty()) {
    }
    lineNumber = nextLine;
    if (!found || Trim(physical) != "REGEDIT4") {
        lineNumber = std::max<size_t>(lineNumber, 1);
        return fail("expected the header REGEDIT4");
    }

    bool inSection = false; // a key the following values belong to is open
    std::string joined;
    while (readLine(physical)) {
        lineNumber = nextLine;
        std::string_view line = Trim(physical);
        // Comments are recognised before continuations, so a comment ending with a backslash does
        // not swallow the line after it.
        if (line.empty() || line[0] == ';') {
            continue;
        }
        // A line ending with a backslash goes on with the next one.
        if (line.back() == '\\') {
            joined.assign(line.substr(0, line.size() - 1));
            for (;;) {
                if (!readLine(physical)) {
                    return fail("the last line goes on past the end of the text");
                }
                // Trimming each piece removes the indentation of continued lines: "hex:01,\"
                // followed by "  02" joins to "hex:01,02".
                std::string_view more = Trim(physical);
                if (more.empty() || more.back() != '\\') {
                    joined += more;
                    break;
                }
                joined += more.substr(0, more.size() - 1);
            }
            // line now points into joined rather than into text. It stays valid until the next
            // continued line reuses the buffer, which is after this line has been dealt with.
            line = joined;
            if (line.empty()) {
                continue;
            }
        }

        if (line[0] == '[') {
            // A first [ and a last ] cannot be the same character, so past this test the line has
            // at least two and the size - 2 below cannot wrap around.
            if (line.back() != ']') {
                return fail("key section without its closing ]");
            }
            std::string_view path = line.substr(1, line.size() - 2);
            bool remove = !path.empty() && path[0] == '-';
            if (remove) {
                path.remove_prefix(1);
            }
            // Done in the checking pass as well, so that a bad path is found before the store is
            // touched. An empty path, from "[]", fails as an unknown root.
            if (const char* problem = PathProblem(path)) {
                return fail(std::string(problem) + " in [" + std::string(path.substr(0, 300)) +
                            "]");
            }
            std::string_view rest;
            FirstName(path, &rest);
            // The callback stops at the first name, so the result is true just when no name
            // follows the root. A root with trailing backslashes still counts as a root.
            bool isRoot = ForEachName(rest, [](std::string_view) { return false; });
            if (remove && isRoot) {
                return fail("a root key cannot be deleted");
            }
            // After a removal no key is open, so a value line that follows is an error rather than
            // landing in an earlier section.
            inSection = !remove;
            if (receiver) {
                receiver->Section(path, remove);
            }
            continue;
        }

        if (!inSection) {
            return fail("value outside a key section");
        }
        std::string name;
        size_t at = 0;
        std::string problem;
        // @ leaves name empty, which stands for the default value. A quoted empty name gives the
        // same result.
        if (line[0] == '@') {
            at = 1;
        } else if (line[0] == '"') {
            if (!ParseQuoted(line, at, name, problem)) {
                return fail(problem);
            }
            // Lines are split at \n and lose one \r at the end, so a \r or a zero inside a quoted
            // name can still get this far.
            if (CannotWrite(name)) {
                return fail("line break or zero in a value name");
            }
            // Measured after the escapes are resolved, so a doubled backslash counts as one
            // character.
            if (!RegistryStore::IsValidValueName(name)) {
                return fail("value name longer than 16383 characters");
            }
        } else {
            return fail("expected a quoted value name or @");
        }
        std::string_view rest = Trim(line.substr(at));
        if (rest.empty() || rest[0] != '=') {
            return fail("expected = after the value name");
        }
        rest = Trim(rest.substr(1));
        // A bare - removes the value. The quoted text "-" still has its quotes here and goes on to
        // ParseData as a string.
        if (rest == "-") {
            if (receiver) {
                receiver->RemoveValue(name);
            }
            continue;
        }
        uint32_t type = 0;
        std::vector<uint8_t> data;
        if (!ParseData(rest, type, data, problem)) {
            return fail(problem);
        }
        if (receiver) {
            receiver->Value(name, type, std::move(data));
        }
    }
    return true;
}

// Puts a checked text into the store; each section's key is found (or made) once.
class StoreReceiver : public ImportReceiver {
public:
    explicit StoreReceiver(RegistryStore& store) : store_(store) {}

    void Section(std::string_view path, bool remove) override {
        // Let go of the old key first: if Create answers null, the values of this section are
        // dropped instead of being written to the key of the section before.
        key_.reset();
        if (remove) {
            // The result is not needed: removing a key that does not exist leaves the store as the
            // text asks.
            store_.DeleteKey(path);
        } else {
            key_ = store_.Create(path);
        }
    }
    void Value(const std::string& name, uint32_t type, std::vector<uint8_t> data) override {
        if (key_) {
            RegistryStore::PutValue(*key_, name, type, std::move(data));
        }
    }
    void RemoveValue(const std::string& name) override {
        if (key_) {
            RegistryStore::RemoveValue(*key_, name);
        }
    }

private:
    RegistryStore& store_;
    std::shared_ptr<RegistryKey> key_;
};

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// A REG_SZ that is one text with its terminator and fits on a line is written as text; any
// other string is written as hex(1) so that its bytes come back exactly.
bool WritableAsText(const RegistryValue& value) {
    if (value.type != kRegSz || value.data.empty() || value.data.back() != 0) {
        return false;
    }
    for (size_t i = 0; i + 1 < value.data.size(); ++i) {
        uint8_t c = value.data[i];
        if (c == 0 || c == '\r' || c == '\n') {
            return false;
        }
    }
    return true;
}

// Appends one value as one logical line that ParseText reads back to the same type and bytes. The
// caller has already ruled out names with a line break or a zero.
void WriteValue(std::string& out, const RegistryValue& value) {
    char number[16];
    std::string line = value.name.empty() ? "@=" : Quote(value.name) + "=";
    if (WritableAsText(value)) {
        line += Quote(std::string_view(reinterpret_cast<const char*>(value.data.data()),
                                       value.data.size() - 1));
    } else if (value.type == kRegDword && value.data.size() == 4) {
        // The top byte is widened before the shift because an int would overflow for values from
        // 80 up. The bytes 2a 00 00 00 give dword:0000002a.
        uint32_t n = value.data[0] | value.data[1] << 8 | value.data[2] << 16 |
                     static_cast<uint32_t>(value.data[3]) << 24;
        std::snprintf(number, sizeof number, "%08x", n);
        line += std::string("dword:") + number;
    } else {
        if (value.type == kRegBinary) {
            line += "hex:";
        } else {
            std::snprintf(number, sizeof number, "%x", value.type);
            line += std::string("hex(") + number + "):";
        }
        // Long lists continue on indented lines, as the format allows.
        for (size_t i = 0; i < value.data.size(); ++i) {
            std::snprintf(number, sizeof number, "%02x", value.data[i]);
            line += number;
            if (i + 1 < value.data.size()) {
                line += ',';
                // The break comes after a comma and with more bytes to follow, so the backslash
                // has a next line to join. A long value name can push the first line past 76 by
                // itself; then the break comes after the first byte.
                if (line.size() > 76) {
                    out += line + "\\\r\n";
                    line = "  ";
                }
            }
        }
    }
    out += line + "\r\n";
}

// Writes a root and its tree, each key before its subkeys, in sorted order. The walk keeps its
// own list of keys to visit, so no depth of tree reaches the call stack. With `error` given, a
// name the format cannot hold fails the whole text; without it, such a key (with its subtree)
// or value is left out.
bool WriteTree(std::string& out, const RegistryKey& root, const std::string& rootName,
               std::string* error) {
    struct Visit {
        const RegistryKey* key;
        size_t parentPathLength; // the key's path is the parent's, a backslash and its name
    };
    std::string path = rootName;
    // Used as a stack: the last entry is visited next, so a key's subkeys come before its later
    // siblings.
    std::vector<Visit> pending{{&root, 0}};
    while (!pending.empty()) {
        Visit visit = pending.back();
        pending.pop_back();
        const RegistryKey& key = *visit.key;
        bool isRoot = visit.key == &root;
        if (!isRoot) {
            // One buffer serves the whole walk. Keys visited since the parent lie below that
            // parent, so the first parentPathLength characters are still its path: from
            // HKEY_USERS\A\B, a cut to 10 and the name C give HKEY_USERS\C.
            path.resize(visit.parentPathLength);
            path += '\\';
            path += key.name;
        }
        // Leaving before the subkeys are queued drops the whole subtree. CreateBelow refuses a
        // lasting key below a volatile one, so the two rules belong together.
        if (key.isVolatile) {
            continue;
        }
        if (CannotWrite(key.name)) {
            if (error) {
                *error = "key name with a line break or a zero cannot be saved: " + path;
                return false;
            }
            continue;
        }
        // A root without values needs no section, since MakeRoots makes it anyway. Another key
        // gets its section even when empty, or it would be missing after a load.
        if (!isRoot || !key.values.empty()) {
            out += "\r\n[" + path + "]\r\n";
            for (const RegistryValue& value : key.values) {
                if (CannotWrite(value.name)) {
                    if (error) {
                        *error =
                            "value name with a line break or a zero cannot be saved, in " + path;
                        return false;
                    }
                    continue;
                }
                WriteValue(out, value);
            }
        }
        size_t first = pending.size();
        key.subkeys.ForEach([&](const std::shared_ptr<RegistryKey>& sub) {
            pending.push_back({sub.get(), path.size()});
        });
        // The stack hands out its end first, so the new entries are turned round: A, B, C are
        // stored as C, B, A and visited as A, B, C. Entries before first belong to keys higher up
        // and stay where they are.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
    }
    return true;
}

} // namespace

bool RegistryStore::IsValidKeyName(std::string_view name) {
    // The length 2 keeps the zero in the searched set. A backslash is refused because it separates
    // names in a path, and a key holding one could not be reached by its full path.
    return !name.empty() && name.size() <= kMaxKeyNameLength &&
           name.find_first_of(std::string_view("\\\0", 2)) == std::string_view::npos;
}

bool RegistryStore::IsValidValueName(std::string_view name) {
    return name.size() <= kMaxValueNameLength;
}

RegistryStore::RegistryStore() {
    MakeRoots();
}

RegistryStore::~RegistryStore() {
    // Dropping roots_ alone would not be enough: a handle could keep a subtree alive that still
    // looks valid, and destroying a deep tree would recurse through its levels.
    for (auto& [name, root] : roots_) {
        Discard(*root);
    }
}

void RegistryStore::MakeRoots() {
    roots_.clear();
    for (const char* name : kRootNames) {
        auto key = std::make_shared<RegistryKey>();
        key->name = name;
        Touch(*key);
        roots_.emplace_back(name, key);
    }
    // Comes after the loop, since the path starts at HKEY_LOCAL_MACHINE, which has to be in roots_
    // by then.
    Create(kClassesPath);
}

std::shared_ptr<RegistryKey> RegistryStore::RootByName(std::string_view name) {
    if (SameNoCase(name, kClassesRoot)) {
        // Create calls back into RootByName, but with HKEY_LOCAL_MACHINE, so the recursion ends
        // there. A lookup through the alias can therefore make keys, even when it comes from Find.
        return Create(kClassesPath);
    }
    for (auto& [rootName, root] : roots_) {
        if (SameNoCase(rootName, name)) {
            return root;
        }
    }
    return nullptr;
}

std::shared_ptr<RegistryKey> RegistryStore::Root(uint32_t predefined) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    switch (predefined) {
    case 0x80000000:
        return RootByName(kClassesRoot);
    case 0x80000001:
        return RootByName("HKEY_CURRENT_USER");
    case 0x80000002:
        return RootByName("HKEY_LOCAL_MACHINE");
    case 0x80000003:
        return RootByName("HKEY_USERS");
    case 0x80000005:
        return RootByName("HKEY_CURRENT_CONFIG");
    case 0x80000006:
        return RootByName("HKEY_DYN_DATA");
    // Values without a tree here, such as 0x80000004, answer null.
    default:
        return nullptr;
    }
}

std::shared_ptr<RegistryKey> RegistryStore::Find(std::string_view fullPath) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    std::string_view rest;
    std::shared_ptr<RegistryKey> key = RootByName(FirstName(fullPath, &rest));
    if (key) {
        ForEachName(rest, [&](std::string_view name) {
            // A missing name sets key to null and stops the walk, so *key is not reached again. A
            // path that is just a root name returns the root.
            key = FindChild(*key, name);
            return key != nullptr;
        });
    }
    return key;
}

std::shared_ptr<RegistryKey> RegistryStore::Create(std::string_view fullPath) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    std::string_view rest;
    std::string_view root = FirstName(fullPath, &rest);
    if (!IsRootName(root)) {
        return nullptr;
    }
    std::shared_ptr<RegistryKey> key = RootByName(root);
    if (!key) {
        return nullptr;
    }
    std::vector<std::string> names;
    ForEachName(rest, [&](std::string_view name) {
        names.emplace_back(name);
        return true;
    });
    CreateRefusal refusal = CreateRefusal::kNone;
    bool made = false;
    // Keys made by path are lasting ones, so a missing key below a volatile one is refused. The
    // reason is dropped here; callers that need it use CreateBelow.
    return CreateBelow(key, names, false, &refusal, &made);
}

std::shared_ptr<RegistryKey> RegistryStore::CreateBelow(const std::shared_ptr<RegistryKey>& from,
                                                        const std::vector<std::string>& names,
                                                        bool isVolatile, CreateRefusal* refusal,
                                                        bool* made) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    *refusal = CreateRefusal::kNone;
    *made = false;
    if (!std::all_of(names.begin(), names.end(), IsValidKeyName)) {
        *refusal = CreateRefusal::kBadName;
        return nullptr;
    }
    std::shared_ptr<RegistryKey> key = from;
    size_t existing = 0;
    // Walks down the part of the path that exists. Afterwards key is the deepest key found and
    // existing is the index of the first name to make.
    for (; existing < names.size(); ++existing) {
        std::shared_ptr<RegistryKey> next = FindChild(*key, names[existing]);
        if (!next) {
            break;
        }
        key = std::move(next);
    }
    // When nothing is missing, the read-only and volatile checks do not apply, and the key comes
    // back with its own volatile flag, whatever isVolatile asks.
    if (existing == names.size()) {
        return key;
    }
    // Checked whole first, so that a refused path makes nothing.
    if (key->depth + (names.size() - existing) > kMaxDepth) {
        *refusal = CreateRefusal::kTooDeep;
    } else if (IsReadOnly(*key)) {
        *refusal = CreateRefusal::kReadOnly;
    } else if (key->isVolatile && !isVolatile) {
        *refusal = CreateRefusal::kMustBeVolatile;
    }
    if (*refusal != CreateRefusal::kNone) {
        return nullptr;
    }
    for (size_t i = existing; i < names.size(); ++i) {
        // AddChild can answer null, but the name, depth and read-only checks above cover its
        // reasons, and the lock keeps them true; that is why the result is used untested. For the
        // depth, a key at level 510 with three names missing would reach 513 and has been refused
        // already.
        key = AddChild(key, names[i]);
        key->isVolatile = isVolatile;
    }
    *made = true;
    return key;
}

bool RegistryStore::DeleteKey(std::string_view fullPath) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    std::shared_ptr<RegistryKey> key = Find(fullPath);
    // A root has no parent, which is how it is told apart from a key that may be removed.
    if (!key || !key->parent.lock()) {
        return false;
    }
    RemoveKey(key);
    return true;
}

void RegistryStore::SetValue(const std::string& fullPath, const std::string& name, uint32_t type,
                             const std::vector<uint8_t>& data) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (std::shared_ptr<RegistryKey> key = Create(fullPath)) {
        PutValue(*key, name, type, data);
    }
}

void RegistryStore::SetBinary(const std::string& fullPath, const std::string& name,
                              const std::vector<uint8_t>& data) {
    SetValue(fullPath, name, kRegBinary, data);
}

void RegistryStore::SetString(const std::string& fullPath, const std::string& name,
                              const std::string& text) {
    // The + 1 takes in the terminator behind c_str(), so the data has the same form as a quoted
    // text read by ParseData.
    SetValue(fullPath, name, kRegSz,
             std::vector<uint8_t>(text.c_str(), text.c_str() + text.size() + 1));
}

void RegistryStore::SetNumber(const std::string& fullPath, const std::string& name,
                              uint32_t number) {
    std::vector<uint8_t> data(4);
    std::memcpy(data.data(), &number, 4);
    SetValue(fullPath, name, kRegDword, data);
}

void RegistryStore::SetReadOnly(const std::string& fullPath, bool readOnly) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (auto key = Create(fullPath)) {
        key->readOnly = readOnly;
    }
}

std::shared_ptr<RegistryKey> RegistryStore::FindChild(const RegistryKey& key,
                                                      std::string_view name) {
    return key.subkeys.Find(name);
}

std::shared_ptr<RegistryKey> RegistryStore::AddChild(const std::shared_ptr<RegistryKey>& parent,
                                                     const std::string& name) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!IsValidKeyName(name) || parent->depth >= kMaxDepth || IsReadOnly(*parent)) {
        return nullptr;
    }
    auto child = std::make_shared<RegistryKey>();
    child->name = name;
    // A weak link: the parent holds its children through shared pointers, and a strong link back
    // would keep both alive for good.
    child->parent = parent;
    child->depth = parent->depth + 1;
    Touch(*child);
    parent->subkeys.Insert(child);
    // A new subkey counts as a change of the parent too, so both times move.
    Touch(*parent);
    return child;
}

void RegistryStore::SetClass(RegistryKey& key, const std::string& keyClass) {
    if (std::shared_ptr<RegistryKey> parent = key.parent.lock()) {
        // The parent's subkeys are told the old and the new length, so this has to come before
        // keyClass is overwritten. A root has no parent to tell.
        parent->subkeys.ClassChanged(key.keyClass.size(), keyClass.size());
    }
    key.keyClass = keyClass;
}

void RegistryStore::RemoveKey(const std::shared_ptr<RegistryKey>& key) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (std::shared_ptr<RegistryKey> parent = key->parent.lock()) {
        // Erase comes before Discard, which cuts the parent link this step relies on. The caller's
        // reference keeps the key alive once the parent has let go.
        parent->subkeys.Erase(*key);
        Touch(*parent);
    }
    Discard(*key);
}

bool RegistryStore::IsReadOnly(const RegistryKey& key) {
    if (key.readOnly) {
        return true;
    }
    // The flag is stored on one key and looked up on the way to the root, so clearing it there
    // frees the whole subtree at once.
    for (auto above = key.parent.lock(); above; above = above->parent.lock()) {
        if (above->readOnly) {
            return true;
        }
    }
    return false;
}

// A linear search in insertion order. The pointer leads into key.values and is good until a value
// is added or removed.
RegistryValue* RegistryStore::FindValue(RegistryKey& key, std::string_view name) {
    for (RegistryValue& value : key.values) {
        if (SameNoCase(value.name, name)) {
            return &value;
        }
    }
    return nullptr;
}

void RegistryStore::PutValue(RegistryKey& key, const std::string& name, uint32_t type,
                             std::vector<uint8_t> data) {
    if (RegistryValue* value = FindValue(key, name)) {
        // The tallies follow the values, so the old size goes out while it is still known, and the
        // new one goes in before data is moved from. Replacing 4 bytes by 10 removes a 4 and adds
        // a 10. The name keeps its first spelling, so its tally stays.
        key.valueDataSizes.Remove(value->data.size());
        key.valueDataSizes.Add(data.size());
        value->type = type;
        value->data = std::move(data);
    } else {
        key.valueNameLengths.Add(name.size());
        key.valueDataSizes.Add(data.size());
        key.values.push_back({name, type, std::move(data)});
    }
    Touch(key);
}

bool RegistryStore::RemoveValue(RegistryKey& key, std::string_view name) {
    auto at = std::find_if(key.values.begin(), key.values.end(), [&](const RegistryValue& value) {
        return SameNoCase(value.name, name);
    });
    if (at == key.values.end()) {
        return false;
    }
    // Both sizes are read through at, which erase invalidates, so the tallies are updated first.
    key.valueNameLengths.Remove(at->name.size());
    key.valueDataSizes.Remove(at->data.size());
    key.values.erase(at);
    Touch(key);
    return true;
}

void RegistryStore::Touch(RegistryKey& key) {
    // FILETIME counts from 1601; the system clock from 1970.
    constexpr uint64_t kEpochDifference = 116444736000000000ULL;
    // Cast to nanoseconds first, so the result does not depend on the clock's own tick; dividing
    // by 100 then gives FILETIME units. One second after the start of 1970 adds 10,000,000 to the
    // difference.
    auto since1970 = std::chrono::system_clock::now().time_since_epoch();
    key.lastWrite =
        kEpochDifference +
        static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() / 100);
}

bool RegistryStore::ImportText(std::string_view text, std::string* error) {
    if (!ParseText(text, nullptr, error)) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> hold(lock_);
    StoreReceiver receiver(*this);
    // The same text has just passed the check, so the result needs no look. Checking before taking
    // the lock keeps other users of the store from waiting on a text that may be refused.
    ParseText(text, &receiver, nullptr);
    return true;
}

// Passes error on to WriteTree, where it decides between failing on a name that cannot be written
// and leaving it out. On failure out holds a partial text.
bool RegistryStore::WriteText(std::string& out, std::string* error) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    out = "REGEDIT4\r\n";
    for (auto& [name, root] : roots_) {
        if (!WriteTree(out, *root, name, error)) {
            return false;
        }
    }
    out += "\r\n";
    return true;
}

std::string RegistryStore::ExportText() {
    std::string text;
    WriteText(text, nullptr);
    return text;
}

bool RegistryStore::LoadFile(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& problem) {
        if (error) {
            *error = path + ": " + problem;
        }
        return false;
    };
    std::string content;
    // Reading and checking both finish before the lock is taken and the old tree is touched, so a
    // failure up to that point changes nothing in the store.
    if (FileOutcome outcome = ReadWholeFile(path, &content, faults_); !outcome.ok) {
        return fail(outcome.Message());
    }
    std::string problem;
    if (!ParseText(content, nullptr, &problem)) {
        return fail(problem);
    }
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (auto& [name, root] : roots_) {
        // Handles from before the load then see deleted keys rather than a tree cut off from the
        // store. MakeRoots clears roots_ afterwards, so this has to come first.
        Discard(*root);
    }
    MakeRoots();
    StoreReceiver receiver(*this);
    ParseText(content, &receiver, nullptr);
    return true;
}

bool RegistryStore::SaveFile(const std::string& path, std::string* error) {
    std::string text;
    std::string problem;
    // problem is passed even when the caller gives no error, because a null there would make
    // WriteTree leave names out quietly instead of refusing the save.
    if (!WriteText(text, &problem)) {
        if (error) {
            *error = path + ": " + problem;
        }
        return false;
    }
    // The lock was held just while the text was built, so the slow file write does not block the
    // store, and changes made meanwhile are not in the file.
    FileOutcome outcome = WriteAtomically(path, text, faults_);
    if (!outcome.ok && error) {
        *error = path + ": " + outcome.Message();
    }
    return outcome.ok;
}

} // namespace sim
