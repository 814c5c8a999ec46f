// Writes the seed corpus of the journal fuzz target: a few whole entries of
// every kind and some damaged ones.
//
//   build/fuzz/journal_corpus fuzz/corpus/journal

#include <cstdio>
#include <fstream>
#include <string>

#include "base/content_hash.h"
#include "edit/journal.h"

namespace {

using namespace dudaz;

// A failed open or write is only reported on stderr; the program still goes on and returns 0, and
// the folder must already exist.
void save(const std::string& folder, const std::string& name, const std::string& bytes) {
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name.c_str());
}

// The check sum made right again after a change of the bytes before it.
std::string sealed(std::string bytes) {
    // The hash covers everything except the last eight bytes and is written into them lowest byte
    // first, so a changed field still passes the sum and the decoder reaches the field itself.
    const std::uint64_t sum = contentHash(std::string_view(bytes).substr(0, bytes.size() - 8));
    for (int i = 0; i < 8; ++i)
        bytes[bytes.size() - 8 + static_cast<std::size_t>(i)] = static_cast<char>((sum >> (8 * i)) & 0xff);
    return bytes;
}

}  // namespace

// Exits with status 2 and a usage line unless there is exactly one argument.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: journal_corpus FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];

    JournalEntry change;
    change.id = 1;
    change.time = 1700000000;
    change.user = "ann";
    change.program = "dudaz";
    change.action = "EditSet";
    change.section = "Options";
    change.setting = "Split";
    change.history = "edited Split from \"Yes\"";
    change.files.push_back(journalFile("/home/ann/p/b.ini", "; B\r\n[Options]\r\nSplit=Yes\r\n",
                                       "; B\r\n[Options]\r\nSplit=No\r\n"));
    // These bytes are kept as the base for the damaged entries below.
    const std::string changeBytes = encodeJournalEntry(change);
    save(folder, "change.entry", changeBytes);

    // A copy of the first entry keeps the shared fields and changes only the ones set here, giving
    // an entry with two file records.
    JournalEntry move = change;
    move.id = 2;
    move.action = "MovFSect";
    move.setting.clear();
    move.history = "moved [Options] from \"b\"";
    move.files = {journalFile("/p/c.ini", "; C\n", "; C\n\n[Options]\nSplit=No\n"),
                  journalFile("/p/b.ini", "; B\n[Options]\nSplit=No\n", "; B\n[;Options]\nSplit=No\n")};
    save(folder, "move.entry", encodeJournalEntry(move));

    JournalEntry undo = change;
    undo.id = 3;
    // An undo of entry 1, with the file's before and after swapped compared with the change.
    undo.kind = JournalKind::Undo;
    undo.of = 1;
    undo.files = {journalFile("/home/ann/p/b.ini", "; B\r\n[Options]\r\nSplit=No\r\n",
                              "; B\r\n[Options]\r\nSplit=Yes\r\n")};
    save(folder, "undo.entry", encodeJournalEntry(undo));

    JournalEntry redo = undo;
    redo.id = 4;
    // A redo of undo 3 that reuses its file records.
    redo.kind = JournalKind::Redo;
    redo.of = 3;
    save(folder, "redo.entry", encodeJournalEntry(redo));

    JournalEntry empty;
    // Every field except the id keeps its default, and there are no files; the fuzz target refuses
    // any entry whose id is 0.
    empty.id = 5;
    save(folder, "no-files.entry", encodeJournalEntry(empty));

    // Damaged: cut, one byte changed, a huge length with a right check sum,
    // a later version.
    save(folder, "cut.entry", changeBytes.substr(0, changeBytes.size() / 2));
    std::string flipped = changeBytes;
    // XOR with 0x20 flips one bit, and the bytes are not resealed, so the stored sum no longer
    // matches them.
    flipped[40] = static_cast<char>(flipped[40] ^ 0x20);
    save(folder, "flipped.entry", flipped);
    std::string huge = changeBytes;
    for (int i = 0; i < 8; ++i)
        huge[45 + i] = '\x7f';  // the length of the user name
    // Eight 0x7f bytes give a length far beyond the entry's size; resealing means only the length
    // check can refuse it.
    save(folder, "huge-length.entry", sealed(huge));
    std::string later = changeBytes;
    // Byte 8 is the low byte of the version field that the fuzz target's reseal writes as 1.
    later[8] = 2;
    save(folder, "later-version.entry", sealed(later));
    // Plain ini text with no journal head at all.
    save(folder, "text.entry", "[Options]\nSplit=No\n");
    return 0;
}
