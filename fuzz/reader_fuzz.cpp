// Any bytes as an ini file: the reader must not crash or hang, and its
// answers must agree with a plain re-scan of the same bytes written here from
// the syntax rules, independently of the reader's index.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "base/dcirfile.h"
#include "base/file_io.h"
#include "base/nocase.h"

namespace {

using dudaz::DCirfile;
using dudaz::lowerAsciiChar;

// Prints the failed check with an explicit length, because detail may hold input bytes with no
// closing zero, then aborts so the fuzzer keeps the input.
[[noreturn]] void disagree(const char* what, std::string_view detail) {
    std::fprintf(stderr, "reader and re-scan disagree: %s [%.*s]\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

// These are the six ASCII whitespace bytes the re-scan uses to trim key names and skip blank runs.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// One key line as the re-scan reads it; value stays nullopt when there is no '=' or nothing
// follows it.
struct Key {
    std::string name;
    std::optional<std::string> value;
};

// The re-scan: the text plus an LF and a zero byte, walked line by line.
class Model {
public:
    // starts_ takes the offset after each LF of the input, past one CR there, so the first line is
    // never a head or a key. The appended LF and zero let lookaheads read past a line without
    // bounds checks. Example: "a\n[S]\n" gives starts_ {2, 5}, where 5 is the appended LF.
    explicit Model(std::string_view bytes) : text_(bytes) {
        text_ += '\n';
        text_ += '\0';
        n_ = bytes.size();
        for (std::size_t i = 0; i < n_; ++i) {
            if (text_[i] != '\n') continue;
            std::size_t s = i + 1;
            if (text_[s] == '\r') ++s;
            starts_.push_back(s);
        }
    }

    // Returns the line index of the first head that equals name in ASCII lower case; the bound
    // check keeps the read of ']' inside text_.
    std::optional<std::size_t> head(std::string_view name) const {
        for (std::size_t li = 0; li < starts_.size(); ++li) {
            std::size_t s = starts_[li];
            if (text_[s] != '[') continue;
            if (s + 1 + name.size() >= text_.size()) continue;
            bool same = true;
            for (std::size_t k = 0; k < name.size() && same; ++k)
                same = lowerAsciiChar(text_[s + 1 + k]) == lowerAsciiChar(name[k]);
            if (same && text_[s + 1 + name.size()] == ']') return li;
        }
        return std::nullopt;
    }

    // Lists every head in file order, duplicates included; a line with no ']' before its LF gives
    // no name.
    std::vector<std::string> headNames() const {
        std::vector<std::string> names;
        for (std::size_t s : starts_) {
            if (text_[s] != '[') continue;
            std::size_t e = s + 1;
            while (text_[e] != ']' && text_[e] != '\n')
                ++e;
            if (text_[e] == ']') names.push_back(text_.substr(s + 1, e - s - 1));
        }
        return names;
    }

    std::string_view line(std::size_t li) const {
        std::size_t s = starts_[li];
        std::size_t e = text_.find('\n', s);
        return std::string_view(text_).substr(s, e - s);
    }

    // Empty lines and '[' lines are never keys, ';' lines are keys only as ";=" when
    // semicolonEquals holds, and other lines only when their first byte is visible ASCII or 128
    // and above.
    static bool keyLine(std::string_view l, bool semicolonEquals) {
        unsigned char c = l.empty() ? '\n' : static_cast<unsigned char>(l[0]);
        if (c == ';') return semicolonEquals && l.size() > 1 && l[1] == '=';
        if (c == '[') return false;
        return c >= 128 || (c > ' ' && c < 127);
    }

    // One trailing CR and one leading backslash are dropped. The name runs to the first '=' after
    // any leading ";=" and loses its trailing blanks, and the value loses one leading space or
    // tab. Example: "Key = v\r" gives "Key" and "v".
    static Key split(std::string_view l) {
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        bool semi = l.size() >= 2 && l[0] == ';' && l[1] == '=';
        if (!l.empty() && l[0] == '\\') l.remove_prefix(1);
        std::size_t eq = l.find('=', semi ? 2 : 0);
        std::string_view name = eq == std::string_view::npos ? l : l.substr(0, eq);
        while (!name.empty() && blank(name.back()))
            name.remove_suffix(1);
        Key key{std::string(name), std::nullopt};
        if (eq != std::string_view::npos) {
            std::string_view v = l.substr(eq + 1);
            if (!v.empty() && (v[0] == ' ' || v[0] == '\t')) v.remove_prefix(1);
            if (!v.empty()) key.value = std::string(v);
        }
        return key;
    }

    // Collects every key line after the head until any line that begins with '['.
    std::vector<Key> keys(std::size_t headLine) const {
        std::vector<Key> out;
        for (std::size_t li = headLine + 1; li < starts_.size(); ++li) {
            std::string_view l = line(li);
            if (!l.empty() && l[0] == '[') break;
            if (keyLine(l, true)) out.push_back(split(l));
        }
        return out;
    }

    // keyMatches written plainly, recursively; used only on short texts.
    static bool matches(std::string_view l, std::string_view name) {
        // Letters match in ASCII lower case, blank runs on either side are skipped, '?' takes one
        // name byte, and '*' takes at least one name byte by trying each later suffix. Example:
        // "a?c = 1" matches "ABC".
        std::size_t i = 0, j = 0;
        while (j < name.size()) {
            if (i == l.size()) {
                if (!blank(name[j])) return false;
                while (j < name.size() && blank(name[j]))
                    ++j;
                continue;
            }
            char N = name[j], L = l[i];
            if (N == L || (L != '=' && lowerAsciiChar(N) == lowerAsciiChar(L))) {
                ++i, ++j;
            } else if (L == '=') {
                return false;
            } else if (blank(N) || blank(L)) {
                while (blank(N) && j < name.size() && blank(name[j]))
                    ++j;
                while (blank(L) && i < l.size() && blank(l[i]))
                    ++i;
            } else if (L == '*') {
                // A '*' followed only by blanks and '=' matches the rest of name.
                std::size_t k = i + 1;
                while (k < l.size() && blank(l[k]))
                    ++k;
                if (k < l.size() && l[k] == '=') return true;
                for (std::size_t t = j + 1; t < name.size(); ++t)
                    if (matches(l.substr(i + 1), name.substr(t))) return true;
                return false;
            } else if (L == '?') {
                ++i, ++j;
            } else {
                return false;
            }
        }
        // One '*' or '?' may still match nothing here; after that every match needs an '=', so a
        // line without one never matches.
        if (i < l.size() && (l[i] == '*' || l[i] == '?')) ++i;
        while (i < l.size() && blank(l[i]))
            ++i;
        return i < l.size() && l[i] == '=';
    }

    // nullopt: this re-scan does not judge (a line too long for the plain matcher).
    std::optional<std::optional<Key>> find(std::size_t headLine, std::string_view name) const {
        for (std::size_t li = headLine + 1; li < starts_.size(); ++li) {
            std::string_view l = line(li);
            char c = l.empty() ? '\n' : l[0];
            if (c == ';' || c == '\r' || c == '\n') continue;
            if (c == '[' || c == '\0') break;
            if (!keyLine(l, false)) continue;
            std::string_view body = l;
            if (body[0] == '\\') body.remove_prefix(1);
            if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
            if (body.size() > 128) return std::nullopt;
            if (matches(body, name)) return std::optional<Key>(split(l));
        }
        return std::optional<Key>();
    }

private:
    std::string text_;
    std::size_t n_ = 0;
    std::vector<std::size_t> starts_;
};

// mkstemp creates the file and fills in the Xs; only the name is kept.
std::string scratchFile() {
    char name[] = "/tmp/dudaz-reader-fuzz-XXXXXX";
    int fd = ::mkstemp(name);
    if (fd >= 0) ::close(fd);
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One scratch file per process is overwritten by each input, because the reader takes a path.
    static const std::string path = scratchFile();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return 0;
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);

    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DCirfile reader(path);
    if (size == 0) {
        if (reader.errorState() != 3 || reader.loaded()) disagree("empty file", "");
        return 0;
    }
    // Wide text and NUL bytes read as an empty file.
    if (dudaz::whyNotIniText(bytes)) {
        if (reader.errorState() != 3 || reader.sectionNames() || reader.findSection("Setup"))
            disagree("text that is no ini text", "");
        return 0;
    }
    // Any other text must load without error.
    if (reader.errorState() != 0 || !reader.loaded()) disagree("error state", "");
    Model model(bytes);

    std::vector<std::string> names = model.headNames();
    // "Setup" and the empty name probe findSection beyond the real heads, so the count check
    // leaves these two out.
    names.push_back("Setup");
    names.push_back("");
    std::unique_ptr<dudaz::DCnamelist> listed = reader.sectionNames();
    std::size_t listedCount = listed ? listed->count() : 0;
    if (listedCount != names.size() - 2) disagree("section count", "");

    std::size_t sections = 0;
    for (const std::string& name : names) {
        if (++sections > 200) break;
        std::optional<std::size_t> head = model.head(name);
        if (reader.findSection(name) != head.has_value()) disagree("findSection", name);
        if (!head) continue;
        std::vector<Key> keys = model.keys(*head);
        std::size_t walked = 0;
        // Keys must come in the model's order; the value getters run only to be exercised, and
        // their results are not checked.
        while (reader.nextKey()) {
            if (walked >= keys.size()) disagree("nextKey: extra key", name);
            if (reader.keyText() != keys[walked].name) disagree("nextKey: key text", keys[walked].name);
            if (reader.valueText() != keys[walked].value) disagree("nextKey: value", keys[walked].name);
            reader.valueWords();
            reader.valuePath();
            reader.valueLong();
            reader.valueBool();
            ++walked;
        }
        if (walked != keys.size()) disagree("nextKey: missing keys", name);
        std::size_t tried = 0;
        for (const Key& key : keys) {
            if (++tried > 100) break;
            // The size and count limits keep the recursive matcher cheap.
            if (key.name.empty() || key.name.size() > 48) continue;
            std::optional<std::optional<Key>> expected = model.find(*head, key.name);
            // findKey runs even when the model cannot judge, so it is exercised anyway.
            bool found = reader.findKey(key.name);
            if (!expected) continue;
            if (found != expected->has_value()) disagree("findKey", key.name);
            if (found && (reader.keyText() != (*expected)->name || reader.valueText() != (*expected)->value))
                disagree("findKey: key", key.name);
        }
    }
    return 0;
}
